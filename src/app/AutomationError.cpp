/*
 * Raises an Error in the script engine that owns the calling object; without such an engine the
 * call does nothing.
 */
#include "app/AutomationError.h"

#include <QJSEngine>
#include <QObject>

void ThrowAutomationError(QObject* self, int number, const QString& text)
{
    QJSEngine* engine = qjsEngine(self);
    if (!engine)
        return;
    QJSValue error = engine->newErrorObject(QJSValue::GenericError, text);
    error.setProperty(QStringLiteral("number"), number);
    error.setProperty(QStringLiteral("description"), text);
    engine->throwError(error);
}

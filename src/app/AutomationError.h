#pragma once
// Errors of the automation objects, as scripts see them: an Error object whose
// `number` is the code and whose `description` and `message` are the text, so
// that a macro can catch a code (3000 after Stop) and go on.

#include <QString>

class QObject;

// Automation error codes shared by the application and document objects.
enum AutomationErrorCode : int {
    kAutoErrFontOpen = 1000,
    kAutoErrOpenFailed = 1001,
    kAutoErrBadArgument = 1002,
    kAutoErrFontNotFound = 1003,
    kAutoErrContourOpen = 2003,
    kAutoErrCannotSet = 2005,
    kAutoErrNoGlyph = 2006,
    kAutoErrEmptyOutline = 2007,
    kAutoErrNoPoint = 2008,
    kAutoErrNoNextGlyph = 2009,
    kAutoErrOutOfRange = 2010,
    kAutoErrBadCodeType = 2011,
    kAutoErrReadOnly = 2013,
    kAutoErrNotGlyphWindow = 2014,
    kAutoErrInstalledFont = 2020,
    kAutoErrStopped = 3000,
};

// Throws the error into the script engine that runs `self`'s caller. Outside
// a script (no engine) nothing happens; the caller still returns its default.
void ThrowAutomationError(QObject* self, int number, const QString& text);

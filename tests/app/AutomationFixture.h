#pragma once
// The real main window with a script engine that sees the frame's
// application object as "Application", as a running macro does.

#include "app/KivrelAutoProxy.h"
#include "common/MainWindowFixture.h"

#include <QDir>
#include <QJSEngine>

#include <memory>

class AutomationTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        m_engine.reset();
        MainWindowTest::TearDown();
    }
    QJSValue evaluate(const QString& script)
    {
        if (!m_engine) {
            m_engine = std::make_unique<QJSEngine>();
            QJSEngine::setObjectOwnership(CKivrelAutoProxy::Current(), QJSEngine::CppOwnership);
            m_engine->globalObject().setProperty("Application", m_engine->newQObject(CKivrelAutoProxy::Current()));
        }
        return m_engine->evaluate(script);
    }
    // The error number a call raises; 0 when it raises none.
    int errorNumber(const QString& call)
    {
        return evaluate("(function(){ try { " + call + "; return 0; } catch (e) { return e.number; } })()").toInt();
    }

    // A copy of aj1-small.otf opened from a folder of its own, changed by
    // the macro ("doc"), and the folder then removed: every save of it fails.
    CKivrelDoc* openChangedFontThatCannotBeSaved()
    {
        const QString folder = m_dir.filePath("gone");
        QDir().mkpath(folder);
        const QString path = folder + "/aj1-small.otf";
        if (!QFile::copy(FixturePath("aj1-small.otf"), path))
            return nullptr;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        auto* doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(path));
        settle();
        evaluate("var doc = Application.ActiveDocument; doc.AddPoint(0, 0, 3);");
        QDir(folder).removeRecursively();
        return doc;
    }

    std::unique_ptr<QJSEngine> m_engine;
};

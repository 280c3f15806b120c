#pragma once
// The real application with the small Japanese test font opened from outside
// the font folders and its preview window opened as the user does, the font
// installed temporarily on the way.

#include "model/KivrelDoc.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"
#include "sysfonts/GlyphPreviewWnd.h"

#include "common/MessageRecorder.h"
#include "common/TestSupport.h"
#include "sysfonts/OpenDocumentFixture.h"

#include <QFileInfo>

class PreviewWindow : public OpenDocumentTest {
protected:
    static void SetUpTestSuite() { SetUpFolders({}); }
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // Every test starts from the built-in page at the computed place.
        QString folder;
        GetUserDataFolder(folder);
        QFile::remove(folder + QStringLiteral("/Data/prevdefault.prev"));
        WriteSettingString(QStringLiteral("PreviewWnd"), QStringLiteral("WindowPos"), QString());
    }
    void TearDown() override
    {
        CScreenDpi::SetForTesting(0, 0);
        OpenDocumentTest::TearDown();
    }
    // Opens the font from outside the font folders and the preview on it,
    // installing the font temporarily as the user agrees to.
    CKivrelDoc* openWithPreview()
    {
        const QString path = m_dir.filePath(QStringLiteral("aj1-small.otf"));
        if (!QFileInfo::exists(path))
            QFile::copy(FixturePath("aj1-small.otf"), path);
        CKivrelDoc* doc = open(path);
        if (!doc)
            return nullptr;
        doc->ShowGlyph({0, 0, 0, 0, 843}); // あ
        MessageRecorder::instance().scriptAnswers({IDYES});
        doc->OnPreview();
        return doc;
    }
    static CGlyphPreviewWnd* window(CKivrelDoc* doc) { return dynamic_cast<CGlyphPreviewWnd*>(doc->m_pPreviewWnd.data()); }
    void closePreview(CKivrelDoc* doc)
    {
        doc->OnPreview();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Paths named like fonts that are no file: a folder and a named pipe are
// refused by the font open with a message saying what they are, at once
// (the pipe has no writer, so an open that waited would wait for good), and
// leave no document behind.

#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"
#include "model/KivrelDoc.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RefusedFontPaths : public RecordedMessagesTest {
protected:
    QTemporaryDir m_dir;
};

TEST_F(RefusedFontPaths, AFolderOrAPipeIsRefusedWithItsOwnCause)
{
    const QString folder = m_dir.filePath(QStringLiteral("Folder.otf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    UnwrittenFifo fifo(m_dir.filePath(QStringLiteral("Pipe.otf")));
    ASSERT_TRUE(fifo.Made());
    const struct {
        QString path;
        const char* cause;
    } cases[] = {{folder, "ファイルではなくフォルダー"},
                 {fifo.Path(), "通常のファイルではない (名前付きパイプやデバイスなど)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        EXPECT_FALSE(doc.LoadFontFile(c.path));
        EXPECT_TRUE(doc.m_bLoadFailed);
        EXPECT_FALSE(doc.HoldsFontFile());
        EXPECT_TRUE(ShownOnce(61216, QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：%2")
                                         .arg(c.path, QString::fromUtf8(c.cause))));
    }
    EXPECT_FALSE(fifo.Released()) << "the open waited for a writer";
}

} // namespace

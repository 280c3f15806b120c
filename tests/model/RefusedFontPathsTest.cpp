// Paths named like fonts that are no file: a folder and a named pipe are
// refused by the font open with a message saying what they are, at once
// (the pipe has no writer, so an open that waited would wait for good), and
// leave no document behind. A file that is no font, or is empty, is refused
// by its first bytes, with no private copy of it held while the message is up.

#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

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

// Records each message with the private copies held while it is up.
class CopiesWhileShown final : public MessageService {
public:
    int show(const MessageRequest& request) override
    {
        texts.append(request.text);
        copies.push_back(PrivateCopiesHeld());
        return IDOK;
    }
    QStringList texts;
    std::vector<int> copies;
};

// A file named as a font that is none, or is empty, is refused by what it
// starts with, and no private copy of it is held while the message is up.
TEST_F(RefusedFontPaths, AFileThatIsNoFontIsRefusedByItsFirstBytesWithoutACopy)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"text.otf", QByteArray(100000, 'x'), "PostScriptフォーマットのOpenTypeフォントではありません。"},
        {"empty.otf", QByteArray(), "ファイルが空です (0 バイト)。"},
    };
    const int before = PrivateCopiesHeld();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QString::fromLatin1(c.name));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
        }
        CopiesWhileShown shown;
        MessageService* previous = MessageService::install(&shown);
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        const bool loaded = doc.LoadFontFile(path);
        MessageService::install(previous);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(doc.HoldsFontFile());
        EXPECT_EQ(shown.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(shown.copies, std::vector<int>{before});
    }
}

} // namespace

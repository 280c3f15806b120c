// Paths named like fonts that are no file: a folder and a named pipe are
// refused by the font open with a message saying what they are, at once
// (the pipe has no writer, so an open that waited would wait for good), and
// leave no document behind. A file that is no font, or is empty, is refused
// by its first bytes, with no private copy of it held while the message is up;
// one found so only while another program writes it is not. A file no room
// can take a copy of is refused with its size.

#include "common/FileSizeLimit.h"
#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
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

// Another program writes the font file while it opens: found empty and then
// written, cut to nothing before the copy and written again once the empty
// copy is turned down, or another font with other first bytes put over it
// between the look at them and the copy. The open looks again and opens the
// font the file ends with, without a message.
TEST_F(RefusedFontPaths, AFontWrittenOverWhileItOpensOpensAsItEnds)
{
    const QByteArray font = ReadWholeFile(FixturePath("aj1-small.otf"));
    const QByteArray otherFont = ReadWholeFile(FixturePath("kana.otf"));
    const struct {
        const char* name;
        QByteArray atOpen;
        std::vector<QByteArray> writtenAtEachLook; // at the first look, the second, ...
        QByteArray endsAs;
    } cases[] = {
        {"empty, then written", QByteArray(), {font}, font},
        {"cut to nothing, then written again", font, {QByteArray(), font}, font},
        {"another font put over it", font, {otherFont}, otherFont},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder().clear();
        const QString path = m_dir.filePath(QStringLiteral("written-over.otf"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(c.atOpen) == c.atOpen.size());
        }
        size_t looks = 0;
        FontFileView::SetOpenStepHookForTesting([&](FontFileView::OpenStep step) {
            if (step != FontFileView::OpenStep::FirstBytesLooked || looks >= c.writtenAtEachLook.size())
                return;
            QFile file(path);
            const QByteArray& bytes = c.writtenAtEachLook[looks++];
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
        });
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        const bool loaded = doc.LoadFontFile(path);
        FontFileView::SetOpenStepHookForTesting({});
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(looks, c.writtenAtEachLook.size());
        ASSERT_TRUE(doc.HoldsFontFile());
        const std::span<const uint8_t> held = doc.m_pOpenedFile->Reader().data();
        EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(held.data()), qsizetype(held.size())) == c.endsAs);
    }
}

// A font followed by a hole to 40 GB (which costs no disk), where no
// private file can take its copy (here the process's file size limit) and
// memory cannot either, is refused with the open error naming its size.
TEST_F(RefusedFontPaths, AFileNoRoomCanTakeACopyOfIsRefusedNamingItsSize)
{
    const QString path = m_dir.filePath(QStringLiteral("holed.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    ASSERT_TRUE(QFile::resize(path, qint64(40) << 30));
    FileSizeLimit noPrivateFile(4096);
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    EXPECT_FALSE(doc.LoadFontFile(path));
    EXPECT_FALSE(doc.HoldsFontFile());
    EXPECT_TRUE(ShownOnce(61216, QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：%2")
                                     .arg(path, QStringLiteral("42,949,672,960 バイトのファイルの写しを置く場所が、"
                                                               "一時フォルダーにもメモリにもない"))));
}

} // namespace

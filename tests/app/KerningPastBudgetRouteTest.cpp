// Kerning typed into a font whose GPOS cannot be edited within what a
// table of its size may expand to, through the kerning sheet on the main
// window: the change is refused at the key that makes it, in words of the
// table's size and damage (not of a full table), and the file stays as it was.

#include "KerningSheetOnFrame.h"

#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

const QString kPastBudget = QStringLiteral("読み解くとテーブルの大きさに見合わないほど大きくなるため（壊れているおそれがあります）");
const QString kFullTableWord = QStringLiteral("格納容量");

QByteArray BytesOnDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The one message shown says the table is past its budget and what was not
// done, and nothing of capacity; the messages are cleared.
::testing::AssertionResult RefusedForSize(const QString& refused)
{
    auto& recorder = MessageRecorder::instance();
    const auto messages = recorder.messages();
    recorder.clear();
    if (messages.size() == 1 && messages[0].text.contains(kPastBudget) && messages[0].text.contains(refused)
        && !messages[0].text.contains(kFullTableWord))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << messages.size() << " messages";
    for (const auto& message : messages)
        failure << "\n  " << message.text.toStdString();
    return failure;
}

// The kana font whose kern あ-い -50 sits beside a lookup no feature names,
// whose pair subtable names one pair set of 12,000 records 8,000 times.
class PastBudgetKerning : public KerningSheetOnFrameTest {
protected:
    const char* FontFixture() const override { return "lookups-shared-pair-sets.otf"; }
};

// Opening the sheet says nothing: as read, the font saves as it was. A new
// pair is refused at its key, and so is the next key on the same table;
// the page keeps the pairs it had, OK changes nothing, and the file on disk
// is the fixture's byte for byte.
TEST_F(PastBudgetKerning, ANewPairIsRefusedAtItsKeyInWordsOfSizeAndTheFileStaysAsItWas)
{
    const QString path = m_doc->GetPathName();
    const QByteArray before = BytesOnDisk(path);
    ASSERT_FALSE(before.isEmpty());
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        ASSERT_TRUE(NothingShown());
        auto* page = sheet->findChild<CCharKerningPage*>();
        ASSERT_NE(page, nullptr);
        const size_t count = page->Work().Pairs(false).size();
        TypeInto(sheet, 1385, QStringLiteral("かき"));
        ASSERT_EQ(FindKernPair(page->Work().Pairs(false), G(u'か'), G(u'き')), -1);
        TypeInto(sheet, 1372, QStringLiteral("-9"));
        EXPECT_TRUE(RefusedForSize(QStringLiteral("か と き のペアは追加しませんでした。")));
        EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(), QString());
        TypeInto(sheet, 1385, QStringLiteral("うえ"));
        TypeInto(sheet, 1372, QStringLiteral("-7"));
        EXPECT_TRUE(RefusedForSize(QStringLiteral("う と え のペアは追加しませんでした。")));
        EXPECT_EQ(page->Work().Pairs(false).size(), count);
        Click(sheet, "ok");
        EXPECT_FALSE(sheet->isVisible());
    });
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(m_doc->IsModified());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(BytesOnDisk(path), before);
}

} // namespace

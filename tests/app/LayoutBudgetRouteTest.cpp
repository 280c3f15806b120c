// Fonts whose GPOS or GSUB has lists that cannot be read, lists that expand
// past what the table can hold, or one subtable of shared sets that does,
// on the main window: each opens, what it cost is named once in the
// program's words (GSUB as the font opens, GPOS where kerning is edited)
// and never as a read limit, a save of the untouched layout writes both
// tables byte for byte, and a kerning edit says why where it needs the
// damaged part.

#include "CharInfoSheetDriver.h"
#include "DamagedLayout.h"
#include "KerningSheetOnFrame.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

const char* const kGsubListsLost =
    "フォントのGSUBテーブルは、用字系・機能・ルックアップの一覧が壊れていて読めないため、"
    "縦書き用の字形と異体字を読み込めませんでした。\nGSUBテーブルは読み込んだまま保存します。";
// The same losses told in words of size, for valid tables that expand past
// what their size may hold.
const char* const kGsubListsTooLarge =
    "フォントのGSUBテーブルは、用字系・機能・ルックアップの一覧が共有するデータを何度も指していて、"
    "読み解くとテーブルの大きさに見合わないほど大きくなるため、縦書き用の字形と異体字を読み込めませんでした。\n"
    "GSUBテーブルは読み込んだまま保存します。";
const char* const kGsubAaltTooLarge =
    "フォントのGSUBテーブルの次の機能は、一部のサブテーブルが共有するデータを何度も指していて、"
    "読み解くとテーブルの大きさに見合わないほど大きくなるため、その縦書き用の字形や異体字を読み込めませんでした。\n"
    "GSUBテーブルは読み込んだまま保存します。\n\naalt（異体字）";
const char* const kGposKernTooLarge =
    "フォントのGPOSテーブルの次の機能は、一部のサブテーブルが共有するデータを何度も指していて、"
    "読み解くとテーブルの大きさに見合わないほど大きくなるため、そのカーニングやプロポーショナルメトリクスを読み込めませんでした。\n"
    "カーニングやプロポーショナルメトリクスを変更しなければ、GPOSテーブルは読み込んだまま保存します。"
    "\n\nkern（カーニング）";
const char* const kGposListsTooLarge =
    "フォントのGPOSテーブルは、用字系・機能・ルックアップの一覧が共有するデータを何度も指していて、"
    "読み解くとテーブルの大きさに見合わないほど大きくなるため、"
    "カーニングとプロポーショナルメトリクスを読み込めませんでした。\n"
    "GPOSテーブルは読み込んだまま保存します。カーニングやプロポーショナルメトリクスを変更しても保存できません。";
const char* const kGposListsLost =
    "フォントのGPOSテーブルは、用字系・機能・ルックアップの一覧が壊れていて読めないため、"
    "カーニングとプロポーショナルメトリクスを読み込めませんでした。\n"
    "GPOSテーブルは読み込んだまま保存します。カーニングやプロポーショナルメトリクスを変更しても保存できません。";

struct BudgetCase {
    const char* name;
    const char* fixture;
    // A LookupList offset put past the table, or none.
    std::optional<SfntTag> listOffsetPastTable;
    const char* atOpen;    // what the open says; nothing when null
    const char* atKerning; // what 設定 > カーニング says first; nothing when null
    const char* pairShown; // あ-い in the sheet, as read
};

std::ostream& operator<<(std::ostream& os, const BudgetCase& c)
{
    return os << c.name;
}

// aj1-small.otf with the table's LookupList offset (bytes 8-9 of GPOS and
// GSUB alike) pointing past its end.
bool WriteWithListOffsetPastTable(SfntTag tag, const QString& target)
{
    QByteArray font = ReadWholeFile(FixturePath(QStringLiteral("aj1-small.otf")));
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    ReadSfntTableDirectory(ByteReader(font), 0, directory);
    const sfnt_TableDirectoryEntry* entry = FindSfntTable(directory, tag);
    if (!entry || entry->length > 0xFFF0)
        return false;
    damaged_layout::PutU16(font, entry->offset + 8, 0xFFF0);
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(font) == font.size();
}

class LayoutBudgetRoute : public KerningSheetOnFrameTest, public ::testing::WithParamInterface<BudgetCase> {
protected:
    void SetUp() override
    {
        const BudgetCase& c = GetParam();
        m_source = FixturePath(QString::fromLatin1(c.fixture));
        if (c.listOffsetPastTable) {
            m_source = m_written.filePath(QString::fromLatin1(c.fixture));
            ASSERT_TRUE(WriteWithListOffsetPastTable(*c.listOffsetPastTable, m_source));
        }
        m_sourceBytes = m_source.toUtf8();
        KerningSheetOnFrameTest::SetUp();
    }
    const char* FontFixture() const override { return m_sourceBytes.constData(); }

    QTemporaryDir m_written;
    QString m_source;
    QByteArray m_sourceBytes;
};

// The font opens, saying once what the open could not read; Ctrl+S after a
// change elsewhere writes GPOS and GSUB as the font holds them.
TEST_P(LayoutBudgetRoute, OpensNamingWhatItLostAndSavesTheLayoutAsRead)
{
    const BudgetCase& c = GetParam();
    if (c.atOpen) {
        ASSERT_TRUE(ShownOnce(0, QString::fromUtf8(c.atOpen)));
    } else {
        ASSERT_TRUE(NothingShown());
    }
    recorder().clear();
    m_doc->SetModifiedFlag(true);
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(NothingShown());
    const QString saved = m_doc->GetPathName();
    for (SfntTag tag : {SfntTag::GPOS, SfntTag::GSUB}) {
        const QByteArray read = LayoutTableOf(m_source, tag);
        ASSERT_FALSE(read.isEmpty());
        EXPECT_EQ(LayoutTableOf(saved, tag), read);
    }
}

// 設定 > カーニング says first what of the kerning the open could not read:
// every pair where the lists were lost, a feature's subtable where the rest
// was read; the pair read beside it shows.
TEST_P(LayoutBudgetRoute, TheKerningSheetSaysWhatItCannotReach)
{
    const BudgetCase& c = GetParam();
    recorder().clear();
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        if (c.atKerning) {
            EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.atKerning)));
        } else {
            EXPECT_TRUE(NothingShown());
        }
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(), QString::fromUtf8(c.pairShown));
        Click(sheet, "cancel");
    });
}

const BudgetCase kBudgetCases[] = {
    {"GposListsPastTheBudget", "amp-scripts.otf", std::nullopt, nullptr, kGposListsTooLarge, ""},
    {"GposListOffsetPastTheTable", "gpos-lists.otf", SfntTag::GPOS, nullptr, kGposListsLost, ""},
    {"GposPairSetsPastTheBudget", "budget-pair-sets.otf", std::nullopt, nullptr, kGposKernTooLarge, "-50"},
    {"GsubListsPastTheBudget", "amp-scripts-gsub.otf", std::nullopt, kGsubListsTooLarge, nullptr, ""},
    {"GsubListOffsetPastTheTable", "gsub-lists.otf", SfntTag::GSUB, kGsubListsLost, nullptr, ""},
    {"GsubAlternateSetsPastTheBudget", "budget-alternate-sets.otf", std::nullopt, kGsubAaltTooLarge, nullptr, ""},
    {"GsubSharedSetPastTheBudget", "gsub-shared-set.otf", std::nullopt, kGsubAaltTooLarge, nullptr, "-50"},
    {"GsubSharedSetPaddedPastTheBudget", "gsub-shared-set-padded.otf", std::nullopt, kGsubAaltTooLarge, nullptr, "-50"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutBudgetRoute, ::testing::ValuesIn(kBudgetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After the notice of lists the open could not read, a pair typed is
// refused in the words of that cause, damage or size, never of capacity.
class GposListsLostRoute : public LayoutBudgetRoute {};

TEST_P(GposListsLostRoute, APairTypedIsRefusedForWhyTheListsWereLost)
{
    const BudgetCase& c = GetParam();
    const QString cause = QString::fromUtf8(c.atKerning).section(QStringLiteral("ため、"), 0, 0) + QStringLiteral("ため、");
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        ASSERT_TRUE(ShownOnce(0, QString::fromUtf8(c.atKerning)));
        recorder().clear();
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        TypeInto(sheet, 1372, QStringLiteral("-9"));
        const auto messages = recorder().messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith(cause + QStringLiteral("あ と い のペアは追加しませんでした。")))
            << messages[0].text.toStdString();
        EXPECT_FALSE(messages[0].text.contains(QStringLiteral("格納容量"))) << messages[0].text.toStdString();
        EXPECT_EQ(Control<QLineEdit>(sheet, 1372)->text(), QString());
        recorder().clear();
        Click(sheet, "cancel");
    });
}

// A list imported into the pairs is refused whole for the same cause, never
// offered in part as though the table were full.
TEST_P(GposListsLostRoute, AListImportedIsRefusedForWhyTheListsWereLost)
{
    const BudgetCase& c = GetParam();
    const QString cause = QString::fromUtf8(c.atKerning).section(QStringLiteral("ため、"), 0, 0) + QStringLiteral("ため、");
    const QString list = m_written.filePath(QStringLiteral("list.txt"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n%1\tあ\t%2\tい\t-9\r\n")
                       .arg(G(u'あ'))
                       .arg(G(u'い'))
                       .toUtf8());
    }
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        ASSERT_TRUE(ShownOnce(0, QString::fromUtf8(c.atKerning)));
        auto* page = sheet->findChild<CCharKerningPage*>();
        ASSERT_NE(page, nullptr);
        AnswerFileDialog(sheet, list, true);
        QTest::mouseClick(Control<QPushButton>(page, 1293), Qt::LeftButton);
        const auto messages = recorder().messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, cause + QStringLiteral("何もインポートしませんでした。"));
        EXPECT_EQ(RowCount(Control<QAbstractItemView>(sheet, 1374)), 0);
        recorder().clear();
        Click(sheet, "cancel");
    });
}

const BudgetCase kListsLostCases[] = {
    {"GposListsPastTheBudget", "amp-scripts.otf", std::nullopt, nullptr, kGposListsTooLarge, ""},
    {"GposListOffsetPastTheTable", "gpos-lists.otf", SfntTag::GPOS, nullptr, kGposListsLost, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, GposListsLostRoute, ::testing::ValuesIn(kListsLostCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PairSetsPastTheBudget : public KerningSheetOnFrameTest {
protected:
    const char* FontFixture() const override { return "budget-pair-sets.otf"; }
};

// The pair read beside the damaged subtable is changed in the sheet, which
// names the damage the first time only, and saved: the save writes the new
// value and keeps the damaged subtable's bytes as read.
TEST_F(PairSetsPastTheBudget, APairBesideTheDamagedSubtableIsEditedAndSaved)
{
    const QByteArray damaged = LayoutTableOf(FixturePath(QStringLiteral("budget-pair-sets.otf")), SfntTag::GPOS)
                                   .right(2 + 2 * 0xFFFF);
    for (int time = 0; time < 2; ++time) {
        RunKerningSheetFromMenu([&](QWidget* sheet) {
            // Named the first time the sheet opens, not again.
            if (time == 0)
                EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(kGposKernTooLarge)));
            else
                EXPECT_TRUE(NothingShown());
            recorder().clear();
            TypeInto(sheet, 1385, QStringLiteral("あい"));
            TypeInto(sheet, 1372, QStringLiteral("-65"));
            Click(sheet, "ok");
        });
    }
    for (const auto& message : recorder().messages())
        ADD_FAILURE() << message.text.toStdString();
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());
    for (const auto& message : recorder().messages())
        ADD_FAILURE() << message.text.toStdString();
    const QString saved = m_doc->GetPathName();
    EXPECT_TRUE(LayoutTableOf(saved, SfntTag::GPOS).contains(damaged));
    CKivrelDoc again;
    again.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(again.LoadFontFile(saved));
    ASSERT_EQ(again.m_kern.size(), 1u);
    EXPECT_EQ(again.m_kern[0].pairs, (std::vector<GPOS_kern2>{{G(u'い'), -65}}));
}

class PaltSubtableUnread : public CharInfoSheetTest {
protected:
    void SetUp() override
    {
        m_source = m_written.filePath(QStringLiteral("palt-coverage.otf"));
        ASSERT_TRUE(WriteFontWithDamagedLayout(
            "aj1-small.otf", {{SfntTag::GPOS, "palt", 0, 0, LayoutPart::Coverage}}, m_source));
        m_sourceBytes = m_source.toUtf8();
        CharInfoSheetTest::SetUp();
    }
    const char* FontFixture() const override { return m_sourceBytes.constData(); }

    QTemporaryDir m_written;
    QString m_source;
    QByteArray m_sourceBytes;
};

// 文字情報 names palt's unread subtable before the sheet shows, the first
// time only.
TEST_F(PaltSubtableUnread, TheCharacterInformationNamesItOnce)
{
    ASSERT_TRUE(NothingShown());
    ShowCharacter(u'あ');
    for (int time = 0; time < 2; ++time) {
        RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
            if (time == 0) {
                ASSERT_EQ(recorder().messages().size(), 1u);
                EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("フォントのGPOSテーブルの次の機能は、")));
                EXPECT_TRUE(recorder().last().text.endsWith(QStringLiteral("\n\npalt（プロポーショナルメトリクス）")))
                    << recorder().last().text.toStdString();
            } else {
                EXPECT_TRUE(NothingShown());
            }
            recorder().clear();
            Click(&sheet, "cancel");
        }, true);
    }
}

} // namespace

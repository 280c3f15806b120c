// A font whose GPOS shares one LangSys table among the default language
// systems of every script and latn's TRK, that table unreadable: every route
// that takes a pair or a value into GPOS (the per-character page, the class
// page, the kerning list import, 文字情報's palt) says, at the first change
// it takes and only then, which language systems a save of the change
// leaves out; nothing is said while nothing changes, and the save still
// names them.

#include "CharInfoSheetDriver.h"
#include "DamagedGpos.h"
#include "KerningListEdit.h"
#include "KerningSheetOnFrame.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const kLeftOutLead =
    "フォントのGPOSの次の部分は壊れていて読めないため、カーニングやプロポーショナルメトリクスを変更して保存すると、"
    "保存したフォントには含まれません。";
const char* const kSavedLead = "フォントのGPOSの次の部分は壊れていて読めないため、保存したフォントには含まれていません。";
const char* const kSharedSystems =
    "用字系・言語 DFLT（既定の言語）、用字系・言語 hani（既定の言語）、用字系・言語 kana（既定の言語）、"
    "用字系・言語 latn（既定の言語）、用字系・言語 latn（TRK）";

// Whether the messages are the one notice that names what a save leaves out.
::testing::AssertionResult TheNoticeAlone(const std::vector<MessageRequest>& messages, const char* lead)
{
    if (messages.size() != 1)
        return ::testing::AssertionFailure() << messages.size() << " messages";
    const QString& text = messages[0].text;
    if (!text.startsWith(QString::fromUtf8(lead)) || !text.endsWith(QStringLiteral("\n\n") + QString::fromUtf8(kSharedSystems)))
        return ::testing::AssertionFailure() << text.toStdString();
    return ::testing::AssertionSuccess();
}

template <class Frame>
class SharedLangSysUnread : public Frame {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_font.Write(GposDamage::SharedLangSys));
        Frame::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(NothingShown());
    }
    const char* FontFixture() const override { return m_font.Path(); }

    // Ctrl+S writes the font, naming what it left out once.
    void SaveNamingWhatItLeftOut()
    {
        this->pressOnView(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(this->m_doc->IsModified());
        EXPECT_TRUE(TheNoticeAlone(MessageRecorder::instance().messages(), kSavedLead));
        MessageRecorder::instance().clear();
    }

    DamagedGposFont m_font;
};

using KerningSheetLeftOut = SharedLangSysUnread<KerningSheetOnFrameTest>;
class KerningRouteLeftOut;

// A change through a route of the kerning sheet, the messages it showed
// checked after each step; `first` makes the route's first change, `more`
// another one in the same run.
struct KerningRoute {
    const char* name;
    std::function<void(QWidget* sheet, KerningRouteLeftOut& test)> first;
    std::function<void(QWidget* sheet, KerningRouteLeftOut& test)> more;
};

std::ostream& operator<<(std::ostream& os, const KerningRoute& route)
{
    return os << route.name;
}

class KerningRouteLeftOut : public KerningSheetLeftOut, public ::testing::WithParamInterface<KerningRoute> {
public:
    QString ListPath() const { return m_dir.filePath(QStringLiteral("list.txt")); }
    // A list file names a glyph by its CID.
    uint16_t Cid(char16_t c) const { return m_doc->CidOfGlyph(G(c)); }
};

CGroupKerningPage* ClassPage(QWidget* sheet)
{
    ShowKerningTab(sheet, 1);
    return sheet->findChild<CGroupKerningPage*>();
}

// The page's pairs exported and imported again, added to its pairs, with
// あ-い's value changed in the file.
void ImportWithValue(QWidget* sheet, KerningRouteLeftOut& test, int value)
{
    auto* page = sheet->findChild<CCharKerningPage*>();
    ASSERT_NE(page, nullptr);
    QFile::remove(test.ListPath());
    AnswerFileDialog(sheet, test.ListPath(), false);
    QTest::mouseClick(Control<QPushButton>(page, 1292), Qt::LeftButton);
    ASSERT_TRUE(NothingShown());
    EditListFile(test.ListPath(), [&](QStringList& rows) { SetRowValue(rows, test.Cid(u'あ'), test.Cid(u'い'), value); });
    AnswerFileDialog(sheet, test.ListPath(), true);
    QTest::mouseClick(Control<QPushButton>(page, 1293), Qt::LeftButton);
}

const KerningRoute kKerningRoutes[] = {
    {"PerCharacterPage",
     [](QWidget* sheet, KerningRouteLeftOut&) {
         TypeInto(sheet, 1385, QStringLiteral("あい"));
         TypeInto(sheet, 1372, QStringLiteral("-65"));
     },
     [](QWidget* sheet, KerningRouteLeftOut&) {
         TypeInto(sheet, 1385, QStringLiteral("かき"));
         TypeInto(sheet, 1372, QStringLiteral("-12"));
     }},
    {"ClassPage",
     [](QWidget* sheet, KerningRouteLeftOut&) {
         CGroupKerningPage* page = ClassPage(sheet);
         ASSERT_NE(page, nullptr);
         // Groups of a set without values are no change to the font.
         AddToFirstSideGroup(sheet, page, QStringLiteral("あか"), true);
         ASSERT_TRUE(NothingShown());
         AddClassPair(sheet, page, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-30"));
     },
     [](QWidget* sheet, KerningRouteLeftOut&) {
         CGroupKerningPage* page = ClassPage(sheet);
         ASSERT_NE(page, nullptr);
         AddToFirstSideGroup(sheet, page, QStringLiteral("さ"));
     }},
    {"KerningListImport",
     [](QWidget* sheet, KerningRouteLeftOut& test) { ImportWithValue(sheet, test, -20); },
     [](QWidget* sheet, KerningRouteLeftOut& test) { ImportWithValue(sheet, test, -21); }},
};

// Told at the route's first change, not at its next one; the save names
// the same.
TEST_P(KerningRouteLeftOut, TheFirstChangeSaysWhatTheSaveLeavesOut)
{
    const KerningRoute& route = GetParam();
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        ASSERT_TRUE(NothingShown());
        route.first(sheet, *this);
        EXPECT_TRUE(TheNoticeAlone(recorder().messages(), kLeftOutLead));
        recorder().clear();
        route.more(sheet, *this);
        EXPECT_TRUE(NothingShown());
        Click(sheet, "ok");
    });
    EXPECT_TRUE(NothingShown());
    SaveNamingWhatItLeftOut();
}

INSTANTIATE_TEST_SUITE_P(Routes, KerningRouteLeftOut, ::testing::ValuesIn(kKerningRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// Looking at the pages changes nothing, and says nothing.
TEST_F(KerningSheetLeftOut, NothingChangedSaysNothing)
{
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        ASSERT_EQ(Control<QLineEdit>(sheet, 1372)->text(), QStringLiteral("-45"));
        ClassPage(sheet);
        Click(sheet, "ok");
    });
    EXPECT_TRUE(NothingShown());
    // Opened again, the sheet tells it at its first change.
    RunKerningSheetFromMenu([&](QWidget* sheet) {
        TypeInto(sheet, 1385, QStringLiteral("あい"));
        TypeInto(sheet, 1372, QStringLiteral("-46"));
        EXPECT_TRUE(TheNoticeAlone(recorder().messages(), kLeftOutLead));
        recorder().clear();
        Click(sheet, "ok");
    });
}

using CharInfoLeftOut = SharedLangSysUnread<CharInfoSheetTest>;

// 文字情報: あ's palt retyped says it once the change is taken, 適用 then
// OK in the same run once in all.
TEST_F(CharInfoLeftOut, ThePaltTypedSaysWhatTheSaveLeavesOut)
{
    ShowCharacter(u'あ');
    const auto typeAdvance = [](CSetCharInfoSheet& sheet, int advance) {
        QLineEdit* edit = sheet.edit("paltAdvance");
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(sheet.checkBox("palt")->isChecked());
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(advance));
    };
    RunSheetEndedBy([&](CSetCharInfoSheet& sheet) {
        ASSERT_TRUE(NothingShown());
        typeAdvance(sheet, -30);
        Click(&sheet, "apply");
        settle();
        EXPECT_TRUE(TheNoticeAlone(recorder().messages(), kLeftOutLead));
        recorder().clear();
        typeAdvance(sheet, -31);
        Click(&sheet, "ok");
    });
    EXPECT_TRUE(NothingShown());
    GPOS_SingleAdjustment palt;
    ASSERT_TRUE(m_doc->GetPalt(GlyphOfCharacter(u'あ'), palt));
    EXPECT_EQ(palt.advance, -31);
    SaveNamingWhatItLeftOut();
}

} // namespace

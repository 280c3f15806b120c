// 文字情報 (Ctrl+H) on glyphs whose stored metrics lie past the ranges the
// sheet lets a user type: the ranges limit what the user sets, not what a
// font holds. OK with nothing typed, both pages shown, is taken and changes
// nothing, and the save writes the metrics as read; a value typed beside
// them is checked and applied alone; a typed value past its range is still
// refused.

#include "CharInfoSheetDriver.h"
#include "sheets/FontCheckers.h"

#include <QApplication>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

class CharInfoStoredMetricsRoute : public CharInfoSheetTest {
protected:
    const char* FontFixture() const override { return "metrics-wide.otf"; }

    // Ctrl+H, the action, the vertical page shown, then OK; false when the
    // sheet refused its OK (it is then cancelled).
    bool OkAfter(const std::function<void(CSetCharInfoSheet&)>& action)
    {
        // A sheet closed before leaves no window active: the user clicks
        // into the main window first.
        QApplication::setActiveWindow(&main());
        bool closed = false;
        RunSheetEndedBy([&closed, &action](CSetCharInfoSheet& sheet) {
            action(sheet);
            auto* tabs = sheet.findChild<QTabBar*>(QStringLiteral("tabs"));
            EXPECT_EQ(tabs ? tabs->count() : 0, 2);
            if (tabs)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            Click(&sheet, "ok");
            closed = !sheet.isVisible();
            if (!closed)
                Click(&sheet, "cancel");
        });
        // OK hands the values to the main window, which applies them.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_doc->m_PendingCharInfo; }));
        return closed;
    }
    static void Type(CSetCharInfoSheet& sheet, const char* field, const QString& text)
    {
        QLineEdit* edit = sheet.edit(field);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    std::string Said() { return recorder().empty() ? std::string() : recorder().last().text.toStdString(); }
};

// The advances and vertical origins fontTools reads for あいうえ.
const char* const kStoredMetrics = R"(
import logging, sys
from fontTools.ttLib import TTFont
logging.disable(logging.CRITICAL)
font = TTFont(sys.argv[1])
cmap = font.getBestCmap()
for c in 'あいうえ':
    g = cmap[ord(c)]
    print(font['hmtx'][g][0], font['VORG'].VOriginRecords.get(g))
)";

TEST_F(CharInfoStoredMetricsRoute, OkWithNothingTypedKeepsMetricsPastTheRangesAsRead)
{
    const struct {
        char32_t character;
        int advance;
        int verticalOrigin;
    } cases[] = {{U'あ', 40000, 880}, {U'い', 65535, 880}, {U'う', 1000, 31000}, {U'え', 1000, -31000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUcs4(&c.character, 1).toStdString());
        ShowCharacter(c.character);
        const uint16_t glyph = GlyphOfCharacter(c.character);
        EXPECT_TRUE(OkAfter([](CSetCharInfoSheet&) {})) << Said();
        EXPECT_EQ(m_doc->GetAdvanceWidth(glyph), c.advance);
        EXPECT_EQ(m_doc->GetVertOriginY(glyph), c.verticalOrigin);
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_TRUE(recorder().empty()) << Said();
    }
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    const CheckerRun source = RunFontTools(QString::fromUtf8(kStoredMetrics), {FixturePath("metrics-wide.otf")});
    const CheckerRun saved = RunFontTools(QString::fromUtf8(kStoredMetrics), {m_doc->GetPathName()});
    ASSERT_EQ(saved.exitCode, 0) << saved.output.toStdString();
    EXPECT_EQ(saved.output, source.output);
    EXPECT_EQ(saved.output, QStringLiteral("40000 None\n65535 None\n1000 31000\n1000 -31000"));
}

// お's palt and vpal values lie past the ±5,000 the sheet lets a user type,
// and so do its vertical page's side bearings: taken as read, they change
// nothing.
TEST_F(CharInfoStoredMetricsRoute, OkWithNothingTypedKeepsPaltAndVpalPastTheRangesAsRead)
{
    ShowCharacter(U'お');
    const uint16_t o = GlyphOfCharacter(U'お');
    EXPECT_TRUE(OkAfter([](CSetCharInfoSheet&) {})) << Said();
    GPOS_palt palt;
    GPOS_vpal vpal;
    ASSERT_TRUE(m_doc->GetPalt(o, palt));
    ASSERT_TRUE(m_doc->GetVpal(o, vpal));
    EXPECT_EQ(palt.placement, 6000);
    EXPECT_EQ(palt.advance, -7000);
    EXPECT_EQ(vpal.placement, -6000);
    EXPECT_EQ(vpal.advance, 7000);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(recorder().empty()) << Said();
}

TEST_F(CharInfoStoredMetricsRoute, AValueTypedBesideThemIsCheckedAndAppliedAlone)
{
    // う's vertical origin stays where the font holds it while its palt
    // placement is typed.
    ShowCharacter(U'う');
    const uint16_t u = GlyphOfCharacter(U'う');
    EXPECT_TRUE(OkAfter([](CSetCharInfoSheet& sheet) { Type(sheet, "paltPlacement", QStringLiteral("-60")); })) << Said();
    GPOS_palt palt;
    EXPECT_TRUE(m_doc->GetPalt(u, palt) && palt.placement == -60);
    EXPECT_EQ(m_doc->GetVertOriginY(u), 31000);
    EXPECT_TRUE(m_doc->IsModified());

    // A typed placement past the range is refused beside あ's stored
    // advance, which stays.
    ShowCharacter(U'あ');
    const uint16_t a = GlyphOfCharacter(U'あ');
    EXPECT_FALSE(OkAfter([](CSetCharInfoSheet& sheet) { Type(sheet, "paltPlacement", QStringLiteral("5001")); }));
    EXPECT_EQ(Said(), "X方向位置増減量は-5,000～5,000の範囲で設定してください。");
    EXPECT_EQ(m_doc->GetAdvanceWidth(a), 40000);
}

} // namespace

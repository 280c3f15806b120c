// The intermediate-font dialog as a user meets it, offscreen: the messages
// that keep it open, the rate's range and spin, the one-character mode that
// never closes; and the one-character blend's choice of glyph and refusals.

#include "common/TestSupport.h"
#include "exchange/CharacterBlend.h"
#include "exchange/MakeMiddleFileDlg.h"
#include "exchange/MiddleFileSettings.h"
#include "model/KivrelDoc.h"
#include "platform/DropFileEdit.h"
#include "platform/FloatEdit.h"
#include "platform/FloatSpinButtonCtrl.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

const QString kBlend1 = QStringLiteral("blend-1.otf");
const QString kBlend2 = QStringLiteral("blend-2.otf");

// Sets nothing but the two paths, so each test starts from the default rate, target and order and
// changes just what it is about. The defaults have to pass the dialog's own checks, or the tests
// that expect one particular message would meet another first.
MiddleFileSettings Filled()
{
    MiddleFileSettings values;
    values.font1Path = FixturePath(kBlend1);
    values.font2Path = FixturePath(kBlend2);
    return values;
}

class MiddleFileDialog : public RecordedMessagesTest {
protected:
    // Receives the requests that OK hands to the dialog's blend function, in click order; nothing
    // is really blended in these tests.
    std::vector<CharacterBlendRequest> blends;
    // The returned function holds a pointer to the fixture, so a dialog built with it must not
    // outlive the test. Each one here is a local of its test body.
    CMakeMiddleFileDlg::BlendFunction Recorder()
    {
        return [this](const CharacterBlendRequest& request) { blends.push_back(request); };
    }
    // Sends a real click instead of calling a slot, so the button's own wiring is tested too. The
    // dialog has to be shown first.
    void ClickOk(CMakeMiddleFileDlg& dialog) { QTest::mouseClick(dialog.okButton(), Qt::LeftButton); }
};

TEST_F(MiddleFileDialog, EachEmptyFieldIsNamedAndGetsTheFocus)
{
    // The table holds functions, not widgets, because a new dialog is built for each row and its
    // fields do not exist before that. The lambdas capture nothing, which is what lets them
    // convert to plain function pointers.
    struct Case {
        void (*clear)(CMakeMiddleFileDlg&);
        const char* message;
        QWidget* (*field)(CMakeMiddleFileDlg&);
    } const cases[] = {
        {[](CMakeMiddleFileDlg& d) { d.font1Edit()->clear(); }, "フォント１を選択してください。",
         [](CMakeMiddleFileDlg& d) -> QWidget* { return d.font1Edit(); }},
        {[](CMakeMiddleFileDlg& d) { d.font2Edit()->clear(); }, "フォント２を選択してください。",
         [](CMakeMiddleFileDlg& d) -> QWidget* { return d.font2Edit(); }},
        {[](CMakeMiddleFileDlg& d) { d.rateEdit()->clear(); }, "フォント１からの追加割合を入力してください。",
         [](CMakeMiddleFileDlg& d) -> QWidget* { return d.rateEdit(); }},
        {[](CMakeMiddleFileDlg& d) { d.listedCharsRadio()->setChecked(true); }, "処理対象の文字を設定してください。",
         [](CMakeMiddleFileDlg& d) -> QWidget* { return d.charactersEdit(); }},
    };
    for (const Case& c : cases) {
        // A new dialog per row leaves exactly one field wrong, so the message and the focus can
        // only come from that field. In the last row the character box is empty from the start,
        // and choosing its radio button is what makes it required.
        CMakeMiddleFileDlg dialog(Filled(), Recorder());
        dialog.show();
        // Qt reports a focus widget only for the active window, and offscreen no window manager
        // activates one. Without this line the focus check below could see null.
        QApplication::setActiveWindow(&dialog);
        c.clear(dialog);
        ClickOk(dialog);
        EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message)));
        EXPECT_TRUE(dialog.isVisible()) << c.message;
        EXPECT_EQ(QApplication::focusWidget(), c.field(dialog)) << c.message;
    }
    // Checked after the loop, over all the rows: a refused OK must not reach the blend function,
    // the one-character row included.
    EXPECT_TRUE(blends.empty());
}

TEST_F(MiddleFileDialog, RateRangeIsMinus300To300)
{
    // Both ends belong to the range, and half a unit beyond is refused. Text is read up to the
    // first character that is no part of a number, so "12abc" gives 12, and full-width digits
    // count as digits. The rate of a refused row is a filler that is not compared.
    struct Case {
        const char* text;
        bool accepted;
        double rate;
    } const cases[] = {{"300", true, 300}, {"-300", true, -300}, {"300.5", false, 0}, {"-300.1", false, 0},
                       {"50.7", true, 50.7}, {"12abc", true, 12}, {"３０", true, 30}};
    for (const Case& c : cases) {
        CMakeMiddleFileDlg dialog(Filled(), Recorder());
        dialog.show();
        dialog.rateEdit()->setText(QString::fromUtf8(c.text));
        ClickOk(dialog);
        // OK in whole-file mode closes the dialog with Accepted. A dialog kept open still has its
        // initial result, Rejected, so one comparison serves both kinds of row.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(dialog.Values().rate, c.rate) << c.text;
            EXPECT_TRUE(NothingShown()) << c.text;
        } else {
            EXPECT_TRUE(ShownOnce(0, QStringLiteral("フォント１からの追加割合は-300～300の範囲で入力してください。")));
            EXPECT_TRUE(dialog.isVisible());
        }
    }
}

TEST_F(MiddleFileDialog, SpinStepsByWholeNumbersInsideTheRange)
{
    CMakeMiddleFileDlg dialog(Filled(), Recorder());
    dialog.show();
    // A step from a fraction lands on a whole number: 50.7 goes up to 51, not 51.7. At either end
    // the click leaves the text as it was.
    dialog.rateEdit()->setText(QStringLiteral("50.7"));
    QTest::mouseClick(dialog.rateSpin()->upButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.rateEdit()->text(), QStringLiteral("51"));
    dialog.rateEdit()->setText(QStringLiteral("300"));
    QTest::mouseClick(dialog.rateSpin()->upButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.rateEdit()->text(), QStringLiteral("300"));
    dialog.rateEdit()->setText(QStringLiteral("-300"));
    QTest::mouseClick(dialog.rateSpin()->downButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.rateEdit()->text(), QStringLiteral("-300"));
}

TEST_F(MiddleFileDialog, CharacterBoxFollowsTheTarget)
{
    CMakeMiddleFileDlg dialog(Filled(), Recorder());
    dialog.show();
    EXPECT_FALSE(dialog.charactersEdit()->isEnabled());
    QTest::mouseClick(dialog.listedCharsRadio(), Qt::LeftButton);
    EXPECT_TRUE(dialog.charactersEdit()->isEnabled());
    // Going back to the whole file must disable the box again, so the state follows each change of
    // the choice and not just the first.
    QTest::mouseClick(dialog.wholeFileRadio(), Qt::LeftButton);
    EXPECT_FALSE(dialog.charactersEdit()->isEnabled());
}

TEST_F(MiddleFileDialog, OneCharacterModeBlendsAndNeverCloses)
{
    MiddleFileSettings values = Filled();
    // Target 1 opens the dialog in one-character mode, where the same OK button calls the blend
    // function instead of accepting.
    values.targetType = 1;
    values.fixOrder = true;
    CMakeMiddleFileDlg dialog(values, Recorder());
    dialog.show();
    // Typed after the dialog was built, so the request must carry the text as it stands at the
    // click and not the rate passed in.
    dialog.rateEdit()->setText(QStringLiteral("-25"));
    // The second round proves that the dialog is still usable after a blend: its request must
    // arrive with the new text.
    for (const QString text : {QStringLiteral("あ"), QStringLiteral("12")}) {
        dialog.charactersEdit()->setText(text);
        ClickOk(dialog);
        EXPECT_TRUE(dialog.isVisible());
    }
    // Fatal on failure, since the lines below index both requests.
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[1].characters, QStringLiteral("12"));
    EXPECT_EQ(blends[0].font1Path, FixturePath(kBlend1));
    EXPECT_DOUBLE_EQ(blends[0].rate, -25);
    EXPECT_TRUE(blends[0].fixOrder);
    EXPECT_TRUE(NothingShown());
}

TEST_F(MiddleFileDialog, SettingsRoundTripWithDefaults)
{
    // An empty stored rate falls back to 50, as text and as number, and any non-zero ModifyOrder,
    // here 7, reads as true.
    WriteSettingString(QStringLiteral("MakeMiddleFile"), QStringLiteral("rate"), QString());
    WriteSettingDword(QStringLiteral("MakeMiddleFile"), QStringLiteral("ModifyOrder"), 7);
    MiddleFileSettings read = ReadMiddleFileSettings();
    EXPECT_EQ(read.rateText, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(read.rate, 50);
    EXPECT_TRUE(read.fixOrder);
    MiddleFileSettings values = Filled();
    // Only the text is set, while `rate` keeps its default. Reading back -12.5 as a number
    // therefore shows that the text is what is stored and that the number is parsed from it.
    values.rateText = QStringLiteral("-12.5");
    values.targetType = 1;
    WriteMiddleFileSettings(values);
    read = ReadMiddleFileSettings();
    EXPECT_EQ(read.font1Path, values.font1Path);
    EXPECT_EQ(read.font2Path, values.font2Path);
    EXPECT_DOUBLE_EQ(read.rate, -12.5);
    EXPECT_EQ(read.targetType, 1);
    // The 7 stored above must have been overwritten by the written false, not left in place.
    EXPECT_FALSE(read.fixOrder);
}

// ---- The one-character blend ----

class CharacterBlend : public RecordedMessagesTest {
protected:
    // Takes bare fixture names and adds the folder itself. The result is empty when the blend is
    // refused, and the reason is then in the recorded messages.
    std::optional<CharacterBlendResult> Blend(const QString& characters, double rate = 50, bool fixOrder = false,
                                              const QString& font1 = kBlend1, const QString& font2 = kBlend2)
    {
        return BlendCharacter({FixturePath(font1), FixturePath(font2), characters, rate, fixOrder});
    }
};

TEST_F(CharacterBlend, TextNamesACharacterOrACid)
{
    // A single character is looked up as that character, even a digit; longer text starting with a
    // digit is a CID. "1a" still yields 1, while "12a" is refused. The limit passed below is
    // exclusive, so 1400 itself does not exist, and a number too large for 32 bits must be
    // refused, not wrapped into range.
    struct Case {
        QString text;
        int glyph; // -1: refused
        const char* message;
    } const cases[] = {
        {QStringLiteral("あ"), 843, nullptr},
        {QStringLiteral("12"), 12, nullptr},
        {QStringLiteral("1a"), 1, nullptr},
        {QStringLiteral("123"), 123, nullptr},
        {QStringLiteral("5"), 22, nullptr}, // U+0035, not CID 5
        {QStringLiteral("12a"), -1, "文字のCIDに数値以外が設定されています。"},
        {QString(), -1, "文字が空です。"},
        {QStringLiteral("1400"), -1, "文字は存在しません。"},
        {QStringLiteral("99999999999"), -1, "文字は存在しません。"},
        {QStringLiteral("丂"), -1, "文字は存在しません。"},
        {QStringLiteral("xy"), -1, "文字は存在しません。"},
    };
    CKivrelDoc font;
    QFile file(FixturePath(kBlend1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(font.ReadFontFile(file.readAll(), file.fileName()));
    for (const Case& c : cases) {
        const std::optional<uint16_t> glyph = CharacterBlendGlyph(font, c.text, 1400);
        if (c.glyph >= 0) {
            // An empty result becomes 65535, which no row expects, so an unexpected refusal fails
            // the comparison instead of reading an empty optional.
            EXPECT_EQ(glyph.value_or(0xFFFF), c.glyph) << c.text.toStdString();
            EXPECT_TRUE(NothingShown()) << c.text.toStdString();
        } else {
            EXPECT_FALSE(glyph) << c.text.toStdString();
            EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message))) << c.text.toStdString();
        }
    }
}

TEST_F(CharacterBlend, SurrogatePairNamesItsCharacter)
{
    CKivrelDoc font;
    QFile file(FixturePath(QStringLiteral("aj1-small.otf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(font.ReadFontFile(file.readAll(), file.fileName()));
    // U+1F110, a supplementary character aj1-small maps to CID 10004.
    const QString text = QString::fromUcs4(U"\U0001F110", 1);
    // Makes sure the text really is two UTF-16 units. The lookup must not take it for two
    // characters, which are refused like "xy" in the table above.
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(CharacterBlendGlyph(font, text, 15983), 10004);
    EXPECT_TRUE(NothingShown());
}

TEST_F(CharacterBlend, PointsAreBlendedAndSelected)
{
    const auto half = Blend(QStringLiteral("あ"));
    ASSERT_TRUE(half);
    // Font 1's point is (100, 700) and font 2's lies (+40, -10) from it, so 50 percent gives 100 +
    // 20 and 700 - 5.
    EXPECT_EQ(half->points.front(), CGlyphPoint(120, 695, PointFlag::OnCurveContourStart | PointFlag::Selected));
    for (const CGlyphPoint& p : half->points)
        EXPECT_TRUE(p.HasFlag(PointFlag::Selected));
    EXPECT_EQ(half->unitsPerEm, 1000);
    // A negative rate moves away from font 2: 100 - 10 = 90, and 700 + 2.5 = 702.5, which is
    // rounded to 703.
    EXPECT_EQ(Blend(QStringLiteral("あ"), -25)->points.front(), CGlyphPoint(90, 703, 0x0501));
    EXPECT_TRUE(NothingShown());
}

TEST_F(CharacterBlend, FixOrderDecidesAContourStartedElsewhere)
{
    // え: font 2's box starts at the opposite corner. The stored order is
    // blended as it is; the normal form pairs the corners.
    const auto stored = Blend(QStringLiteral("え"), 0, false);
    const auto fixed = Blend(QStringLiteral("え"), 100, true);
    ASSERT_TRUE(stored && fixed);
    // The baseline is font 1 at rate 0 in the normal form too, because that form may start the
    // contour at another point than the stored order does.
    const auto font1 = Blend(QStringLiteral("え"), 0, true);
    EXPECT_EQ(stored->points.front().x, 80);
    EXPECT_EQ(fixed->points.front().x, font1->points.front().x + 40);
    EXPECT_EQ(fixed->points.front().y, font1->points.front().y - 10);
    // At 100 percent in the stored order the first point goes to font 2's first point, the
    // opposite corner, so it cannot land at font 1's x + 40.
    const auto twisted = Blend(QStringLiteral("え"), 100, false);
    EXPECT_NE(twisted->points.front().x, font1->points.front().x + 40);
}

TEST_F(CharacterBlend, RefusalsNameTheirReason)
{
    // The rows with あ use a character that blends with the usual pair, so their refusal comes from
    // the exchanged font and not from the character.
    struct Case {
        const char* text;
        QString font1, font2;
        const char* message;
    } const cases[] = {
        {"い", kBlend1, kBlend2, "フォント1とフォント2の制御点数が異なります。"},
        {"う", kBlend1, kBlend2, "制御点の種別が異なります。"},
        {" ", kBlend1, kBlend2, "制御点がありません。"},
        {"あ", QStringLiteral("truetype.ttf"), kBlend2, "フォント1はTrueTypeフォントです。"},
        {"あ", kBlend1, QStringLiteral("truetype.ttf"), "フォント2はTrueTypeフォントです。"},
        {"あ", QStringLiteral("cff2.otf"), kBlend2, "フォント1はOpenTypeフォントではありません。"},
        {"A", QStringLiteral("latin-256.otf"), QStringLiteral("latin-2048.otf"),
         "フォント1とフォント2の仮想ボディサイズが異なります。"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Blend(QString::fromUtf8(c.text), 50, false, c.font1, c.font2)) << c.message;
        EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message))) << c.message;
    }
}

// One character or CID typed, font 1 and font 2 of any keying: the CID is
// font 1's (through its charset) and font 2's glyph the one of the same
// CID in one collection, else of the same character; halfway, あ's first
// point moves by half font 2's shift. Where font 2 has nothing that means
// the same, nothing is blended.
TEST_F(CharacterBlend, FontTwosGlyphMeansWhatFontOnesMeans)
{
    // "843" and あ name the same glyph of blend-1, so both ways of typing must find the same
    // partner in font 2. The last two rows lack a counterpart on one side each, and both give the
    // same message.
    struct Case {
        const char* text;
        QString font1, font2;
        bool blended;
    } const cases[] = {
        {"843", kBlend1, QStringLiteral("kinds-aj1-subset-bold.otf"), true},
        {"あ", kBlend1, QStringLiteral("kinds-aj1-subset-bold.otf"), true},
        {"843", QStringLiteral("kinds-aj1-subset.otf"), kBlend2, true},
        {"あ", kBlend1, QStringLiteral("kinds-named-ja-bold.otf"), true},
        {"843", kBlend1, QStringLiteral("kinds-identity-bold.otf"), true},
        {"あ", QStringLiteral("kinds-identity.otf"), QStringLiteral("kinds-named-ja-bold.otf"), true},
        {"843", kBlend1, QStringLiteral("kinds-latin-bold.otf"), false},
        {"843", QStringLiteral("kinds-latin.otf"), kBlend2, false},
    };
    for (const Case& c : cases) {
        // Messages left from the row before would spoil both checks below, that one was shown and
        // that none was.
        recorder().clear();
        const auto half = Blend(QString::fromUtf8(c.text), 50, false, c.font1, c.font2);
        // Several rows share their text and the refused ones share their message, so a failure is
        // labelled with the text and both fonts.
        const std::string row = std::string(c.text) + " " + c.font1.toStdString() + " " + c.font2.toStdString();
        if (!c.blended) {
            EXPECT_FALSE(half) << row;
            EXPECT_TRUE(ShownOnce(0, QStringLiteral("文字は存在しません。"))) << row;
            continue;
        }
        ASSERT_TRUE(half) << row;
        EXPECT_EQ(half->points.front(), CGlyphPoint(120, 695, PointFlag::OnCurveContourStart | PointFlag::Selected))
            << row;
        EXPECT_TRUE(NothingShown()) << row;
    }
}

} // namespace

// The installed-font dialogs: the glyph import's character checks, its
// font check and the import it leads to; the lists and their variants.

#include "../common/MessageRecorder.h"
#include "../model/PrivateFontConfig.h"
#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "exchange/FontNoSizeDlg.h"
#include "exchange/ImportNameGlyphDlg.h"
#include "platform/FontCatalog.h"
#include "editor/GlyphImport.h"
#include "exchange/FontImportDlg.h"
#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"
#include "platform/ModalRunner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kOneOnly = QStringLiteral("1文字しか指定できません。");

// Builds the text from whole code points. Those above U+FFFF become two UTF-16 units, so {0x20B9F,
// 0xE0101} is two characters but four units, which a limit counted in units would get wrong.
QString Text(std::initializer_list<char32_t> codes)
{
    QString text;
    for (char32_t c : codes)
        text += QString::fromUcs4(&c, 1);
    return text;
}

// The second code point may only be a variation selector. U+FE00, U+E0100 and U+E0110 are taken as
// selectors, while U+E0111 is just past the accepted range and counts as a second character,
// giving the same message as two kana.
TEST(FontImportCharacter, TextIsOneCharacterWithAnOptionalSelector)
{
    struct Case {
        QString text;
        uint32_t code;
        uint32_t selector;
        QString error;
    };
    const Case cases[] = {
        {QString(), 0, 0, QStringLiteral("文字を入力してください。")},
        {Text({U'あ'}), 0x3042, 0, {}},
        {Text({0x845B, 0xFE00}), 0x845B, 0xFE00, {}},
        {Text({0x20B9F}), 0x20B9F, 0, {}},
        {Text({0x845B, 0xE0100}), 0x845B, 0xE0100, {}},
        {Text({0x845B, 0xE0110}), 0x845B, 0xE0110, {}},
        {Text({0x845B, 0xE0111}), 0, 0, kOneOnly},
        {Text({0x20B9F, 0xE0101}), 0x20B9F, 0xE0101, {}},
        {Text({U'あ', U'い'}), 0, 0, kOneOnly},
        {Text({U'あ', U'い', U'う'}), 0, 0, kOneOnly},
        {Text({U'あ', U'い', U'う', U'え', U'お'}), 0, 0, kOneOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ImportCharacter result = DecodeImportCharacter(c.text);
        EXPECT_EQ(result.error, c.error);
        // For refused text only the message is compared; the zeros in those rows are placeholders.
        if (c.error.isEmpty()) {
            EXPECT_EQ(result.code, c.code);
            EXPECT_EQ(result.selector, c.selector);
        }
    }
}

// The message recorder is one object shared by the whole test program, so it is emptied before and
// after each test. Installing an empty function removes the scripted dialog, which would otherwise
// answer for later tests as well.
class FontImport : public ::testing::Test {
protected:
    void SetUp() override { MessageRecorder::instance().clear(); }
    void TearDown() override
    {
        MessageRecorder::instance().clear();
        ModalRunner<CFontImportDlg>::Install({});
    }
};

// Covers three outcomes for a character: the font has it with its selector, has it only without
// the selector, or lacks it altogether. These tests read the machine's installed fonts, so Noto
// Sans CJK JP must be there.
TEST_F(FontImport, TheFontMustHaveTheCharacter)
{
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    ImportCharacter present {0x845B, 0xE0100, {}};
    EXPECT_TRUE(CheckImportCharacter(noto, present));
    EXPECT_EQ(present.selector, 0xE0100u);
    EXPECT_TRUE(MessageRecorder::instance().empty());

    // A selector the font lacks: asked whether to go on without it.
    MessageRecorder::instance().scriptAnswers({IDNO, IDYES});
    // The same object goes through both calls. After No it still carries its selector, so the
    // second call asks again, which is why two messages are expected; after Yes the selector is
    // set to 0 for the caller to use.
    ImportCharacter withoutSelector {0x3042, 0xE0105, {}};
    EXPECT_FALSE(CheckImportCharacter(noto, withoutSelector));
    EXPECT_TRUE(CheckImportCharacter(noto, withoutSelector));
    EXPECT_EQ(withoutSelector.selector, 0u);
    ASSERT_EQ(MessageRecorder::instance().messages().size(), 2u);
    EXPECT_EQ(MessageRecorder::instance().last().text,
              QStringLiteral("異体字セレクタ付きの文字は存在しません。\n異体字セレクタなしで実行しますか？"));

    MessageRecorder::instance().clear();
    // No plain form exists to fall back on, so the user is told and not asked.
    ImportCharacter missing {0x10FFFD, 0, {}};
    EXPECT_FALSE(CheckImportCharacter(noto, missing));
    EXPECT_EQ(MessageRecorder::instance().last().text, QStringLiteral("選択されているフォントには存在しない文字です。"));
}

// A refused OK must leave the dialog usable: the same dialog is first confirmed with no text, then
// with a character that the font has.
TEST_F(FontImport, OkKeepsTheDialogOpenUntilTheCharacterPasses)
{
    CFontImportDlg dialog(QStringLiteral("Noto Sans CJK JP"), QString());
    dialog.show();
    EXPECT_EQ(dialog.FaceName(), QStringLiteral("Noto Sans CJK JP"));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(MessageRecorder::instance().last().text, QStringLiteral("文字を入力してください。"));
    dialog.characterBox()->setText(QStringLiteral("口"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The code is U+53E3, the character typed above.
    EXPECT_EQ(dialog.Code(), 0x53E3u);
}

// Stands in for the glyph window: it names glyph 1 as the one shown, which makes that glyph the
// target of the import, and counts the refreshes the import asks for.
class StubView : public CGlyphViewLink {
public:
    int GetShownGlyph() const override { return 1; }
    void ShowCurrentGlyph() override {}
    void RefreshGlyphView() override { ++refreshes; }
    void ActivateFrame() override {}
    void CommitPointTable() override {}
    void DoPrintGlyphs() override {}
    int refreshes = 0;
};

TEST_F(FontImport, ChosenCharacterIsAppendedAndTheFontRemembered)
{
    CKivrelDoc doc;
    doc.m_head.unitsPerEm = 1000;
    doc.AllocateGlyphRecords(2);
    // This document was not opened from a font, so the glyph is marked as loaded, with an empty
    // outline for the import to fill.
    doc.m_CharData[1].m_bOutlineLoaded = 1;
    // Drives the dialog in place of a user. It calls OnOK itself and returns the dialog's result,
    // which the import takes as the outcome of running the dialog.
    ModalRunner<CFontImportDlg>::Install([](CFontImportDlg& dialog) {
        const auto items = dialog.fontList()->findItems(QStringLiteral("IPAexゴシック"), Qt::MatchExactly);
        // If the font is not installed, value(0) gives a null item and not an out-of-range access;
        // the check of the remembered face below then shows the problem.
        dialog.fontList()->setCurrentItem(items.value(0));
        dialog.characterBox()->setText(QStringLiteral("口"));
        dialog.OnOK();
        return dialog.result();
    });
    StubView view;
    ASSERT_TRUE(ImportFontGlyph(doc, view, nullptr));
    EXPECT_EQ(doc.m_ImportFontFace, QStringLiteral("IPAexゴシック"));
    EXPECT_FALSE(doc.m_CharData[1].m_Outline.empty());
    EXPECT_EQ(doc.m_CharData[1].m_bModified, 1);
    // One import asks for exactly one redraw.
    EXPECT_EQ(view.refreshes, 1);
}

// ---- The dialog over a font configuration of the test's own (aj1-small
// and IPAex Gothic): the lists, the redrawn character box, the checks as
// the user meets them, and the imported outline against FreeType's reading.

const QString kIpaexGothicPath = QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");
const QString kSmallFamily = QStringLiteral("キブレル試験小");
const QString kIpaexFamily = QStringLiteral("IPAexゴシック");

// With just two known fonts in the configuration, the tests can state exactly which characters and
// sequences a face has, whatever else the machine has installed. The recorder is emptied before
// each test, and the scripted dialog is removed after it.
class InstalledFontDialog : public PrivateFontConfigTest {
protected:
    // Runs once for the suite, before its first test, so the tests share one configuration.
    static void SetUpTestSuite()
    {
        InstallFontConfig({FixturePath(QStringLiteral("aj1-small.otf")), kIpaexGothicPath});
    }
    void SetUp() override { recorder().clear(); }
    MessageRecorder& recorder() { return MessageRecorder::instance(); }
    void TearDown() override { ModalRunner<CFontImportDlg>::Install({}); }

    // Types the text and presses OK; true when the dialog closed with OK.
    bool Confirm(CFontImportDlg& dialog, const QString& text)
    {
        dialog.characterBox()->setText(text);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        // Both conditions are needed: a cancelled dialog is hidden too, but its result is not
        // Accepted.
        return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    }
};

// Compares the dialog with a size list to the one without.
TEST_F(InstalledFontDialog, ListsTheConfiguredFamiliesWithStylesAndScripts)
{
    CFontImportDlg dialog(kIpaexFamily, QString());
    QStringList families;
    for (int i = 0; i < dialog.fontList()->count(); ++i)
        families.append(dialog.fontList()->item(i)->text());
    EXPECT_TRUE(families.contains(kSmallFamily)) << families.join(u',').toStdString();
    EXPECT_TRUE(families.contains(kIpaexFamily));
    EXPECT_EQ(dialog.FaceName(), kIpaexFamily);
    EXPECT_GE(dialog.styleList()->count(), 1);
    EXPECT_EQ(dialog.scriptBox()->itemText(0), QStringLiteral("日本語"));
    // The dialogs in this test are never shown, so isVisible would be false for every child.
    // isVisibleTo tells whether the list would appear once its dialog does.
    EXPECT_TRUE(dialog.sizeList()->isVisibleTo(&dialog));

    CFontNoSizeDlg noSize(kIpaexFamily);
    EXPECT_EQ(noSize.FaceName(), kIpaexFamily);
    EXPECT_FALSE(noSize.sizeList()->isVisibleTo(&noSize));
    // With its size list hidden, the dialog still answers with a fixed point size.
    EXPECT_EQ(noSize.PointSize(), 16);
}

// The character box takes the new family's font later, through an event posted to the dialog,
// while FaceName follows at once. The test therefore delivers the posted events before it looks at
// the box's font.
TEST_F(InstalledFontDialog, ChangingTheFamilyRedrawsTheCharacterBoxInIt)
{
    CFontImportDlg dialog(kSmallFamily, QStringLiteral("葛"));
    dialog.show();
    // Delivers the update still waiting from the opening of the dialog, so that the first font is
    // settled before the family changes.
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.characterBox()->font().family(), kSmallFamily);
    const auto items = dialog.fontList()->findItems(kIpaexFamily, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty());
    // The click is aimed at the item's rectangle in the viewport, so the item must be scrolled
    // into view or the click would miss it.
    dialog.fontList()->scrollToItem(items.front());
    QTest::mouseClick(dialog.fontList()->viewport(), Qt::LeftButton, {},
                      dialog.fontList()->visualItemRect(items.front()).center());
    EXPECT_EQ(dialog.FaceName(), kIpaexFamily);
    // The box is redrawn once the list has finished its change.
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.characterBox()->font().family(), kIpaexFamily);
    EXPECT_EQ(dialog.characterBox()->font().pixelSize(), 24);
    EXPECT_EQ(dialog.sampleText()->font().family(), kIpaexFamily);
}

// Runs the text rules and the font lookup together through the OK button. U+845B with U+E0101 is
// in the small font and keeps its selector, U+E0111 already fails as a second character, and
// U+4E02 is a proper single character that this face lacks.
TEST_F(InstalledFontDialog, OkChecksTheCharacterAgainstTheChosenFace)
{
    struct Case {
        QString text;
        bool accepted;
        const char* message; // nullptr: none
        uint32_t code, selector;
    } const cases[] = {
        {QString(), false, "文字を入力してください。", 0, 0},
        {Text({U'あ', U'い'}), false, "1文字しか指定できません。", 0, 0},
        {Text({0x845B, 0xE0101}), true, nullptr, 0x845B, 0xE0101},
        {Text({0x845B, 0xE0111}), false, "1文字しか指定できません。", 0, 0},
        {Text({0x1F110}), true, nullptr, 0x1F110, 0},
        {Text({0x4E02}), false, "選択されているフォントには存在しない文字です。", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A new dialog for each case, because an accepted one has closed.
        CFontImportDlg dialog(kSmallFamily, QString());
        dialog.show();
        EXPECT_EQ(Confirm(dialog, c.text), c.accepted);
        if (c.message)
            EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(c.message)));
        else
            EXPECT_TRUE(NothingShown());
        if (c.accepted) {
            EXPECT_EQ(dialog.Code(), c.code);
            EXPECT_EQ(dialog.Selector(), c.selector);
        }
    }
}

// One dialog takes both answers in turn. No keeps it open with the text in place, and Yes closes
// it with the plain character and selector 0. The second case has both code points above U+FFFF,
// so the selector must be split off a four-unit text correctly.
TEST_F(InstalledFontDialog, ASequenceTheFontLacksAsksAndYesTakesThePlainCharacter)
{
    const QString question = QStringLiteral("異体字セレクタ付きの文字は存在しません。\n異体字セレクタなしで実行しますか？");
    // A supplementary selector after a supplementary character: four units.
    const struct {
        QString text;
        uint32_t code;
    } cases[] = {{Text({0x845B, 0xE0105}), 0x845B}, {Text({0x1F110, 0xE0100}), 0x1F110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CFontImportDlg dialog(kSmallFamily, QString());
        dialog.show();
        recorder().scriptAnswers({IDNO});
        EXPECT_FALSE(Confirm(dialog, c.text));
        EXPECT_TRUE(ShownOnce(0, question));
        EXPECT_TRUE(dialog.isVisible());
        recorder().scriptAnswers({IDYES});
        EXPECT_TRUE(Confirm(dialog, c.text));
        // The question comes again on the second OK: an earlier No is not remembered, nor does it
        // drop the selector.
        EXPECT_TRUE(ShownOnce(0, question));
        EXPECT_EQ(dialog.Code(), c.code);
        EXPECT_EQ(dialog.Selector(), 0u);
    }
}

// Only names glyph 1 as the import's target; the other calls do nothing, as this test looks at the
// document alone.
class StubGlyphView : public CGlyphViewLink {
public:
    int GetShownGlyph() const override { return 1; }
    void ShowCurrentGlyph() override {}
    void RefreshGlyphView() override {}
    void ActivateFrame() override {}
    void CommitPointTable() override {}
    void DoPrintGlyphs() override {}
};

// Compares the import with a separate reading of the same font file by FreeType, point by point.
// The glyph already has a triangle, so the test also shows that the import adds to an outline and
// does not replace it.
TEST_F(InstalledFontDialog, ImportedSequenceIsFreeTypesOutlineOfItsGlyphAppendedAsTheSelection)
{
    CKivrelDoc doc;
    doc.m_head.unitsPerEm = 1000;
    doc.m_Ascent = 880;
    doc.m_Descent = 120;
    doc.AllocateGlyphRecords(2);
    doc.m_CharData[1].m_bOutlineLoaded = 1;
    doc.m_CharData[1].m_Outline = {{0, 0, 0x0101}, {10, 0, 1}, {10, 10, 0x0201}};
    // The scripted dialog below picks no font, so the face it uses comes from the one the document
    // remembers.
    doc.m_ImportFontFace = kSmallFamily;
    ModalRunner<CFontImportDlg>::Install([](CFontImportDlg& dialog) {
        dialog.characterBox()->setText(Text({0x845B, 0xE0101}));
        dialog.OnOK();
        return dialog.result();
    });
    StubGlyphView view;
    ASSERT_TRUE(ImportFontGlyph(doc, view, nullptr));
    EXPECT_TRUE(NothingShown());
    const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(FixturePath(QStringLiteral("aj1-small.otf")));
    // Confirms that the sequence leads to glyph 7652, the one whose outline is read next, so that
    // the comparison is with the right glyph.
    ASSERT_EQ(face.GlyphOf(0x845B, 0xE0101), 7652);
    const auto expected = face.ClosedOutline(7652);
    ASSERT_TRUE(expected && !expected->empty());
    const std::vector<CGlyphPoint>& outline = doc.m_CharData[1].m_Outline;
    // Asserted before the loops, as they index the outline up to this size.
    ASSERT_EQ(outline.size(), 3 + expected->size());
    // The old points must come out unselected, so that the selection holds just the imported ones.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(outline[i].HasFlag(PointFlag::Selected)) << i;
    for (size_t i = 0; i < expected->size(); ++i) {
        const CGlyphPoint& p = outline[3 + i];
        EXPECT_EQ(p.x, (*expected)[i].x) << i;
        EXPECT_EQ(p.y, (*expected)[i].y) << i;
        // Only the bits in this mask are compared with FreeType's flags; the selection is added by
        // the import and is tested separately below.
        EXPECT_EQ(p.flags & 0x0301, (*expected)[i].flags & 0x0301) << i;
        EXPECT_TRUE(p.HasFlag(PointFlag::Selected)) << i;
    }
}

// The family asked for is not one of the two configured, yet the dialog must still settle on some
// face and not return an empty name.
TEST_F(InstalledFontDialog, NameGlyphDialogShowsItsTextAboveTheLists)
{
    CImportNameGlyphDlg dialog(QStringLiteral("書体名「試験」の各文字へ"), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_TRUE(dialog.callerText()->text().startsWith(QStringLiteral("書体名「試験」の各文字へ")));
    EXPECT_FALSE(dialog.FaceName().isEmpty());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("書体名文字へのグリフ取り込み"));
}

} // namespace

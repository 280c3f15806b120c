// The glyph-import dialog: its character checks, its font check, and the
// import it leads to.

#include "../common/MessageRecorder.h"
#include "editor/GlyphImport.h"
#include "exchange/FontImportDlg.h"
#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"
#include "platform/ModalRunner.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kOneOnly = QStringLiteral("1文字しか指定できません。");

QString Text(std::initializer_list<char32_t> codes)
{
    QString text;
    for (char32_t c : codes)
        text += QString::fromUcs4(&c, 1);
    return text;
}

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
        if (c.error.isEmpty()) {
            EXPECT_EQ(result.code, c.code);
            EXPECT_EQ(result.selector, c.selector);
        }
    }
}

class FontImport : public ::testing::Test {
protected:
    void SetUp() override { MessageRecorder::instance().clear(); }
    void TearDown() override
    {
        MessageRecorder::instance().clear();
        ModalRunner<CFontImportDlg>::Install({});
    }
};

TEST_F(FontImport, TheFontMustHaveTheCharacter)
{
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    ImportCharacter present {0x845B, 0xE0100, {}};
    EXPECT_TRUE(CheckImportCharacter(noto, present));
    EXPECT_EQ(present.selector, 0xE0100u);
    EXPECT_TRUE(MessageRecorder::instance().empty());

    // A selector the font lacks: asked whether to go on without it.
    MessageRecorder::instance().scriptAnswers({IDNO, IDYES});
    ImportCharacter withoutSelector {0x3042, 0xE0105, {}};
    EXPECT_FALSE(CheckImportCharacter(noto, withoutSelector));
    EXPECT_TRUE(CheckImportCharacter(noto, withoutSelector));
    EXPECT_EQ(withoutSelector.selector, 0u);
    ASSERT_EQ(MessageRecorder::instance().messages().size(), 2u);
    EXPECT_EQ(MessageRecorder::instance().last().text,
              QStringLiteral("異体字セレクタ付きの文字は存在しません。\n異体字セレクタなしで実行しますか？"));

    MessageRecorder::instance().clear();
    ImportCharacter missing {0x10FFFD, 0, {}};
    EXPECT_FALSE(CheckImportCharacter(noto, missing));
    EXPECT_EQ(MessageRecorder::instance().last().text, QStringLiteral("選択されているフォントには存在しない文字です。"));
}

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
    EXPECT_EQ(dialog.Code(), 0x53E3u);
}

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
    doc.m_CharData[1].m_bOutlineLoaded = 1;
    ModalRunner<CFontImportDlg>::Install([](CFontImportDlg& dialog) {
        const auto items = dialog.fontList()->findItems(QStringLiteral("IPAexゴシック"), Qt::MatchExactly);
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
    EXPECT_EQ(view.refreshes, 1);
}

} // namespace

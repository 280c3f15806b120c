/*
 * Lets the user edit the settings of one preview frame in a dialog that fits its type.
 * EditPreviewFrameProperties copies the frame's values into the dialog's fields, has OnInitDialog
 * show them, runs the dialog and copies the fields back only after OK. Each accept() moves the
 * widgets' contents into the fields and returns early on bad input, which keeps the dialog open.
 * The base class handles direction, font and the fixed-character box for both dialogs. Text the
 * user has not changed is not parsed again, so the stored characters stay as they were.
 */
#include "sysfonts/GlyphPreviewPropertyDlg.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "sysfonts/PreviewCharParser.h"

#include "platform/MessageService.h"
#include "sheets/NumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int kMinFrameCharSize = 5;
constexpr int kMaxFrameCharSize = CGlyphPreviewWaku::kMaxPointSize;

// Shows the warning and then puts the focus on the widget to correct; a null widget leaves the
// focus alone.
void Warn(const char* text, QWidget* focus)
{
    KvMessageBox(QString::fromUtf8(text), MB_OK | MB_ICONWARNING);
    if (focus)
        focus->setFocus();
}

// The edit box shows line ends as the box does; the list keeps them as CR LF.
QString ToBoxText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The reverse of ToBoxText; accept() needs it before comparing with the initial text, which has CR
// LF.
QString FromBoxText(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

QString PreviewSizeText(int size)
{
    // Padding to three places makes the list, which sorts as text, follow the numbers: "  9", "
    // 12", "120". Without it "120" would come before "9".
    return QStringLiteral("%1").arg(size, 3);
}

// Creates the shared widgets without a parent. Each derived constructor has to put all of them
// into its layout, which gives them to the dialog and so settles who deletes them.
CGlyphPreviewPropertyDlgBase::CGlyphPreviewPropertyDlgBase(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("書式設定"));
    m_horizontal = new QRadioButton(QStringLiteral("横書き"));
    m_vertical = new QRadioButton(QStringLiteral("縦書き"));
    m_otherFont = new QCheckBox(QStringLiteral("他のフォントで表示する(&O)"));
    m_fonts = new QComboBox;
    m_fixed = new QCheckBox(QStringLiteral("固定の文字で表示する(&X)"));
    connect(m_otherFont, &QCheckBox::toggled, m_fonts, &QWidget::setEnabled);
}

void CGlyphPreviewPropertyDlgBase::InitCommon(bool fixed)
{
    (m_nDirection == 1 ? m_vertical : m_horizontal)->setChecked(true);
    // The combo box is filled in the order of m_families, so an index into that list is also the
    // item's index. Each item carries its character set as data, which TakeCommon reads back.
    EnumPreviewFontFamilies(m_families);
    for (const INSTALLEDFONTINFO& family : m_families)
        m_fonts->addItem(family.szFaceName, family.nCharSet);
    // Remembered so that TakeCommon can tell whether the user picked another font.
    m_nFaceItem = IndexOfPreviewFamily(m_families, m_strFaceName);
    m_fonts->setCurrentIndex(m_nFaceItem);
    m_otherFont->setChecked(m_bOtherFont);
    // Set directly because toggled is sent only on a change: when the box starts unchecked and
    // stays so, the signal would not disable the font list.
    m_fonts->setEnabled(m_bOtherFont);
    m_fixed->setChecked(fixed);
}

// Moves the shared widgets into the fields. False means no font is chosen, and the caller must
// then keep the dialog open; the fields changed by then are only the dialog's own copies.
bool CGlyphPreviewPropertyDlgBase::TakeCommon()
{
    m_nDirection = m_vertical->isChecked() ? 1 : 0;
    m_bOtherFont = m_otherFont->isChecked();
    // Without another font, the face name and character set are left as they came.
    if (!m_bOtherFont)
        return true;
    if (m_fonts->currentIndex() < 0) {
        Warn("フォントを選択してください。", m_fonts);
        return false;
    }
    // The face the frame had keeps the name it was given by.
    if (m_fonts->currentIndex() != m_nFaceItem)
        m_strFaceName = m_fonts->currentText();
    m_nCharSet = static_cast<uint8_t>(m_fonts->currentData().toInt());
    return true;
}

// ---- One character at several sizes ----

CGlyphPreview1CodeMultiSizeWakuPropertyDlg::CGlyphPreview1CodeMultiSizeWakuPropertyDlg(QWidget* parent)
    : CGlyphPreviewPropertyDlgBase(parent)
{
    m_sizeEdit = new QLineEdit;
    // Lets only digits in but also accepts an empty box, so the range is checked when the size is
    // added.
    m_sizeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_sizeEdit));
    m_sizeList = new QListWidget;
    // Sorting places each new item by its text, whatever the order of insertion, so the list stays
    // in order of size.
    m_sizeList->setSortingEnabled(true);
    m_char = new QLineEdit;
    auto* add = new QPushButton(QStringLiteral(">>  追加(&A)"));
    auto* remove = new QPushButton(QStringLiteral("<<  削除(&D)"));
    connect(add, &QPushButton::clicked, this, &CGlyphPreview1CodeMultiSizeWakuPropertyDlg::OnAddSize);
    connect(remove, &QPushButton::clicked, this, &CGlyphPreview1CodeMultiSizeWakuPropertyDlg::OnRemoveSize);
    connect(m_fixed, &QCheckBox::toggled, m_char, &QWidget::setEnabled);

    auto* direction = new QGroupBox(QStringLiteral("文字方向(&D)"));
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(m_horizontal);
    directionRow->addWidget(m_vertical);
    auto* sizes = new QGroupBox(QStringLiteral("文字サイズ(&S)"));
    auto* sizeRow = new QHBoxLayout(sizes);
    auto* sizeForm = new QFormLayout;
    sizeForm->addRow(QStringLiteral("値(&V)："), m_sizeEdit);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    sizeRow->addLayout(sizeForm);
    sizeRow->addLayout(buttons);
    sizeRow->addWidget(m_sizeList);
    auto* form = new QFormLayout;
    form->addRow(m_otherFont);
    form->addRow(QStringLiteral("フォント(&F)："), m_fonts);
    form->addRow(m_fixed);
    form->addRow(QStringLiteral("文字(&C)："), m_char);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    AddHelpButton(*box, HelpContext::kPreviewOneCode);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(direction);
    layout->addWidget(sizes);
    layout->addLayout(form);
    layout->addWidget(box);
}

// Call this after the fields are filled and before exec(); it only shows what the fields hold.
void CGlyphPreview1CodeMultiSizeWakuPropertyDlg::OnInitDialog()
{
    for (uint16_t size : m_arrSizes)
        m_sizeList->addItem(PreviewSizeText(size));
    m_sizeList->setCurrentRow(0);
    InitCommon(m_bFixedChar);
    // Kept for accept(), which parses the box only when its text differs from this.
    m_strInitialText = PreviewCharEditText({m_nCode, m_nSelector, m_nGlyph});
    m_char->setText(m_strInitialText);
    m_char->setEnabled(m_bFixedChar);
}

void CGlyphPreview1CodeMultiSizeWakuPropertyDlg::OnAddSize()
{
    bool ok = false;
    const int size = m_sizeEdit->text().toInt(&ok);
    // toInt also fails for an empty text and for a number too large for int, so both end in the
    // same warning.
    if (!ok || size < kMinFrameCharSize || size > kMaxFrameCharSize) {
        Warn("文字サイズは5～999の値を設定してください。", m_sizeEdit);
        return;
    }
    const QString text = PreviewSizeText(size);
    // A size already listed is not added twice; the padded text is the same for equal numbers, so
    // an exact match is enough.
    if (!m_sizeList->findItems(text, Qt::MatchExactly).isEmpty())
        return;
    m_sizeList->addItem(text);
    // Sorting decides where the new item goes, so it is looked up again to select it.
    m_sizeList->setCurrentItem(m_sizeList->findItems(text, Qt::MatchExactly).front());
}

void CGlyphPreview1CodeMultiSizeWakuPropertyDlg::OnRemoveSize()
{
    const int row = m_sizeList->currentRow();
    if (row < 0)
        return;
    delete m_sizeList->takeItem(row);
    // The next size moves up into the selection. Removing row 2 of three selects row 1; removing
    // the only row gives -1, and a further click then does nothing.
    m_sizeList->setCurrentRow(std::min(row, m_sizeList->count() - 1));
}

void CGlyphPreview1CodeMultiSizeWakuPropertyDlg::accept()
{
    if (!TakeCommon())
        return;
    // Rebuilt from the sorted list, so the sizes come out in ascending order. trimmed() takes off
    // the padding added by PreviewSizeText.
    m_arrSizes.clear();
    for (int i = 0; i < m_sizeList->count(); ++i)
        m_arrSizes.push_back(static_cast<uint16_t>(m_sizeList->item(i)->text().trimmed().toInt()));
    m_bFixedChar = m_fixed->isChecked();
    // The character box counts only while the fixed box is checked; otherwise its text is ignored,
    // even if empty or invalid.
    if (m_bFixedChar) {
        const QString text = m_char->text();
        if (text.isEmpty()) {
            Warn("文字を設定してください。", m_char);
            return;
        }
        // An untouched text skips the parser, so code, selector and glyph number keep exactly the
        // values the frame had.
        if (text != m_strInitialText) {
            const std::optional<GlyphPreviewChar> ch = ParsePreviewChar(text);
            if (!ch) {
                Warn("文字は1文字にしてください。", m_char);
                return;
            }
            m_nCode = ch->nCode;
            m_nSelector = ch->nSelector;
            m_nGlyph = ch->nGlyph;
        }
    }
    QDialog::accept();
}

// ---- Several characters at one size ----

CGlyphPreview1SizeMultiCodeWakuPropertyDlg::CGlyphPreview1SizeMultiCodeWakuPropertyDlg(QWidget* parent)
    : CGlyphPreviewPropertyDlgBase(parent)
{
    m_size = new CNumberField(1015, 1016);
    m_size->SetSpinRange(kMinFrameCharSize, kMaxFrameCharSize);
    m_size->Edit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_size->Edit()));
    m_chars = new QPlainTextEdit;
    m_tail = new QRadioButton(QStringLiteral("最後"));
    m_head = new QRadioButton(QStringLiteral("先頭"));
    connect(m_fixed, &QCheckBox::toggled, this, &CGlyphPreview1SizeMultiCodeWakuPropertyDlg::EnableInsertPosition);

    auto* direction = new QGroupBox(QStringLiteral("文字方向(&D)"));
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(m_horizontal);
    directionRow->addWidget(m_vertical);
    auto* position = new QGroupBox(QStringLiteral("文字の追加位置(&P)"));
    auto* positionRow = new QHBoxLayout(position);
    positionRow->addWidget(m_tail);
    positionRow->addWidget(m_head);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("文字サイズ(&S)："), m_size);
    form->addRow(m_otherFont);
    form->addRow(QStringLiteral("フォント(&F)："), m_fonts);
    form->addRow(QStringLiteral("文字(&C)："), m_chars);
    form->addRow(m_fixed);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    AddHelpButton(*box, HelpContext::kPreviewOneSize);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(direction);
    layout->addLayout(form);
    layout->addWidget(position);
    layout->addWidget(box);
}

// A frame with fixed characters collects no new ones, so the choice between head and tail applies
// only while the box is unchecked.
void CGlyphPreview1SizeMultiCodeWakuPropertyDlg::EnableInsertPosition()
{
    m_tail->setEnabled(!m_fixed->isChecked());
    m_head->setEnabled(!m_fixed->isChecked());
}

void CGlyphPreview1SizeMultiCodeWakuPropertyDlg::OnInitDialog()
{
    m_size->SetValue(m_nSize);
    InitCommon(m_bFixedChars);
    (m_nInsertPosition == 1 ? m_head : m_tail)->setChecked(true);
    // The initial text is kept with its CR LF line ends, while the box gets the form with plain
    // line feeds.
    m_strInitialText = PreviewCharsEditText(m_arrChars);
    m_chars->setPlainText(ToBoxText(m_strInitialText));
    EnableInsertPosition();
}

void CGlyphPreview1SizeMultiCodeWakuPropertyDlg::accept()
{
    // The size is read first, so a bad size returns before TakeCommon can warn about the font.
    // Either failure leaves the dialog open.
    const std::optional<int> size = m_size->Read(kMinFrameCharSize, kMaxFrameCharSize);
    if (!size || !TakeCommon())
        return;
    m_nSize = *size;
    m_bFixedChars = m_fixed->isChecked();
    m_nInsertPosition = m_head->isChecked() ? 1 : 0;
    // CR LF is restored before the comparison; otherwise a text of several lines would look edited
    // even when nobody touched it.
    const QString text = FromBoxText(m_chars->toPlainText());
    if (text != m_strInitialText)
        m_arrChars = ParsePreviewChars(text);
    QDialog::accept();
}

// ---- Applying a dialog to its frame ----

namespace {

// Loads the settings shared by both dialogs from the frame. It has to run before OnInitDialog,
// which shows these fields.
template <class Dialog>
void StartCommon(Dialog& dialog, const CGlyphPreviewWaku& frame)
{
    dialog.m_nDirection = frame.m_bVertical ? 1 : 0;
    dialog.m_bOtherFont = frame.m_bOtherFont;
    dialog.m_strFaceName = frame.m_strFaceName;
    dialog.m_nCharSet = frame.m_nCharSet;
}

// Writes the shared settings back after OK. The font has three cases: another font is on, and its
// face and character set are taken; it was just switched off, and the frame returns to the edited
// font; or it was off before as well, and both values stay.
template <class Dialog>
void ApplyCommon(const Dialog& dialog, CGlyphPreviewWaku& frame, const QString& editedFace, int fontKind)
{
    frame.m_bVertical = dialog.m_nDirection == 1;
    // Read before the flag is overwritten, since the branch below needs the earlier state.
    const bool had = frame.m_bOtherFont;
    frame.m_bOtherFont = dialog.m_bOtherFont;
    if (frame.m_bOtherFont) {
        frame.m_strFaceName = dialog.m_strFaceName;
        frame.m_nCharSet = dialog.m_nCharSet;
    } else if (had) {
        // Back to the edited font; its kind stays as it was.
        frame.m_strFaceName = editedFace;
        frame.m_nCharSet = CharSetFromFontKind(fontKind);
    }
}

} // namespace

// The frame is untouched until the dialog is accepted, so cancelling needs no undo. False is also
// the result for a frame of neither known type, for which no dialog appears.
bool EditPreviewFrameProperties(CGlyphPreviewWaku& frame, const QString& editedFace, int fontKind, QWidget* parent)
{
    if (auto* one = dynamic_cast<CPreview1CodeMultiSizeWaku*>(&frame)) {
        CGlyphPreview1CodeMultiSizeWakuPropertyDlg dialog(parent);
        StartCommon(dialog, frame);
        dialog.m_arrSizes = one->m_arrSizes;
        dialog.m_bFixedChar = one->m_bFixedChar;
        dialog.m_nCode = one->m_nCode;
        dialog.m_nSelector = one->m_nSelector;
        dialog.m_nGlyph = one->m_nGlyph;
        dialog.OnInitDialog();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        ApplyCommon(dialog, frame, editedFace, fontKind);
        one->m_arrSizes = dialog.m_arrSizes;
        one->m_bFixedChar = dialog.m_bFixedChar;
        // A frame that follows the edited character keeps the one it shows; only a fixed character
        // is taken from the dialog.
        if (one->m_bFixedChar)
            one->SetCurrentChar(dialog.m_nCode, dialog.m_nSelector, dialog.m_nGlyph);
        return true;
    }
    auto* chars = dynamic_cast<CPreview1SizeMultiCodeWaku*>(&frame);
    if (!chars)
        return false;
    CGlyphPreview1SizeMultiCodeWakuPropertyDlg dialog(parent);
    StartCommon(dialog, frame);
    dialog.m_nSize = chars->m_nSize;
    dialog.m_bFixedChars = chars->m_bFixedChars;
    dialog.m_arrChars = chars->m_arrChars;
    dialog.m_nInsertPosition = chars->m_bInsertAtHead ? 1 : 0;
    dialog.OnInitDialog();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ApplyCommon(dialog, frame, editedFace, fontKind);
    chars->m_nSize = static_cast<uint16_t>(dialog.m_nSize);
    chars->m_bFixedChars = dialog.m_bFixedChars;
    chars->m_arrChars = dialog.m_arrChars;
    // The text box sets no limit on its length, so the list is cut here: the first kMaxChars
    // characters stay and the rest are dropped.
    if (chars->m_arrChars.size() > CPreview1SizeMultiCodeWaku::kMaxChars)
        chars->m_arrChars.resize(CPreview1SizeMultiCodeWaku::kMaxChars);
    chars->m_bInsertAtHead = dialog.m_nInsertPosition == 1;
    return true;
}

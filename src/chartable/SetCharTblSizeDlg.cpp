/*
 * Lets the user edit the character table's display settings and hands them back through the public
 * fields. The caller fills m_values and the mode fields, DoModal copies them into the controls
 * with OnInitDialog, and edits then live in the controls and m_colors. OnOK collects them into a
 * copy, has CheckCharTblSizeOK judge it, and writes the fields only if it passes, so a cancelled
 * or refused dialog leaves them unchanged. ApplyEnabling recomputes which controls are usable
 * whenever one of the mode boxes is toggled. Labels, buttons, swatches and colours share one index
 * order, that of the Swatch enum.
 */
#include "chartable/SetCharTblSizeDlg.h"

#include "chartable/SetCharTblSizeRules.h"
#include "chartable/TableHelp.h"
#include "platform/BuddyLabel.h"
#include "platform/CheckedSpinBox.h"
#include "platform/HelpViewer.h"
#include "platform/InstalledFonts.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Used for both the help button and the window's own help context, so the two lead to the same
// topic.
constexpr unsigned kSizeDlgHelpContext = 0x2008F;

// The order is a contract: these values index kColorLabels, the button, swatch and colour arrays,
// and the local colour lists in OnInitDialog and OnResetColors. BuildColorGroup also derives grid
// rows from them, so Char to IvsMark and Sample to OpenSample have to stay consecutive.
enum Swatch { Char, Back, OpenBack, GsubMark, IvsMark, SampleOther, Sample, OpenSample };

// The two equal labels are told apart by their place: entry 5 stands under the caption for
// separate frames, entry 6 under the one for a shared frame.
const char* const kColorLabels[8] = {"文字：", "背景：", "オープン中の背景：", "GSUB異体字マーク：", "IVS異体字マーク：",
                                     "サンプル：", "サンプル：", "オープン中のサンプル："};

// The box is made without a parent; it gets one when its layout is installed on a widget or when
// it is added to such a layout.
QCheckBox* Box(const char* text, bool checked)
{
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setChecked(checked);
    return box;
}

} // namespace

CSetCharTblSizeDlg::CSetCharTblSizeDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("文字一覧 表示設定"));
    BuildControls();
}

int CSetCharTblSizeDlg::DoModal()
{
    // On this path OnInitDialog is not called before the runner starts, so at that point the
    // controls do not yet reflect the public fields.
    if (ModalRunner<CSetCharTblSizeDlg>::Installed())
        return ModalRunner<CSetCharTblSizeDlg>::Run(*this, IDCANCEL);
    // The controls are filled here and not in the constructor, because the caller sets the public
    // fields between the two.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// ---- Controls ----

void CSetCharTblSizeDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildSizeGroup());
    layout->addWidget(BuildColorGroup());
    layout->addWidget(BuildSwitchGroup());
    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    m_help = buttons->addButton(QStringLiteral("ヘルプ(&H)"), QDialogButtonBox::HelpRole);
    m_help->setEnabled(TableHelpAvailable());
    // OK is wired to OnOK and not to accept(), so that a failed check can keep the dialog open.
    // OnOK calls accept() itself once the values are stored.
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [] { ShowTableHelp(kSizeDlgHelpContext); });
    SetWindowHelpContext(this, kSizeDlgHelpContext);
    layout->addWidget(buttons);
}

QWidget* CSetCharTblSizeDlg::BuildSizeGroup()
{
    auto* group = new QWidget;
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    m_fontSize = new CCheckedSpinBox;
    m_sampleSize = new CCheckedSpinBox;
    // Both sizes share one range; that the sample must not exceed the character size is checked
    // only on OK.
    for (CCheckedSpinBox* spin : {m_fontSize, m_sampleSize})
        spin->SetCheckedRange(kCharTblMinSize, kCharTblMaxSize);
    grid->addWidget(BuddyLabel(QStringLiteral("文字ｻｲｽﾞ(&Z)："), m_fontSize, group), 0, 0);
    grid->addWidget(m_fontSize, 0, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("ｻﾝﾌﾟﾙｻｲｽﾞ(&A)："), m_sampleSize, group), 1, 0);
    grid->addWidget(m_sampleSize, 1, 1);
    auto* widths = new QGroupBox(QStringLiteral("文字幅(&W)"));
    auto* row = new QHBoxLayout(widths);
    m_widthType = new QButtonGroup(this);
    const char* const names[] = {"1倍", "1.5倍", "2倍"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(names[i]));
        // The button id is the stored value of nWidthType: 0 for 1倍, 1 for 1.5倍, 2 for 2倍.
        // Changing the order of the names would change the meaning of saved settings.
        m_widthType->addButton(radio, i);
        row->addWidget(radio);
    }
    grid->addWidget(widths, 0, 2, 2, 1);
    m_sampleFont = new QComboBox;
    grid->addWidget(BuddyLabel(QStringLiteral("サンプルフォント(&F):"), m_sampleFont, group), 2, 0);
    grid->addWidget(m_sampleFont, 2, 1, 1, 2);
    return group;
}

QWidget* CSetCharTblSizeDlg::BuildColorGroup()
{
    auto* group = new QGroupBox(QStringLiteral("色"));
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 8; ++i) {
        m_colorButtons[size_t(i)] = new QPushButton(QString::fromUtf8(kColorLabels[i]));
        m_swatches[size_t(i)] = new QLabel;
        m_swatches[size_t(i)]->setFixedSize(32, 16);
        m_swatches[size_t(i)]->setAutoFillBackground(true);
        // The index is captured by value, so each button keeps its own swatch after the loop
        // variable has moved on.
        connect(m_colorButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { ChooseColor(i); });
    }
    // The enum values 0 to 4 double as the row numbers of the left column.
    for (int i = Char; i <= IvsMark; ++i) {
        grid->addWidget(m_colorButtons[size_t(i)], i, 0);
        grid->addWidget(m_swatches[size_t(i)], i, 1);
    }
    // The right column holds a caption in row 0, the separate-frame sample in row 1, a second
    // caption in row 2 and the shared-frame colours below.
    grid->addWidget(new QLabel(QStringLiteral("ｻﾝﾌﾟﾙと文字を別の枠に表示する時")), 0, 2, 1, 2);
    grid->addWidget(m_colorButtons[SampleOther], 1, 2);
    grid->addWidget(m_swatches[SampleOther], 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("ｻﾝﾌﾟﾙと文字を同じ枠に表示する時")), 2, 2, 1, 2);
    for (int i = Sample; i <= OpenSample; ++i) {
        // Sample is 6 and lands in row 3; OpenSample is 7 and lands in row 4.
        grid->addWidget(m_colorButtons[size_t(i)], i - Sample + 3, 2);
        grid->addWidget(m_swatches[size_t(i)], i - Sample + 3, 3);
    }
    m_reset = new QPushButton(QStringLiteral("初期値に戻す(&I)"));
    connect(m_reset, &QPushButton::clicked, this, [this] { OnResetColors(); });
    grid->addWidget(m_reset, 5, 0);
    return group;
}

QWidget* CSetCharTblSizeDlg::BuildSwitchGroup()
{
    auto* group = new QWidget;
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    m_dispOnlyCreated = Box("作成済み文字のみ表示(&D)", false);
    m_textFile = Box("テキストファイルの文字を表示(&T)", false);
    m_textFilePath = new QLineEdit;
    m_browse = new QPushButton(QStringLiteral("..."));
    m_dispCode = Box("文字コードを表示(&O)", false);
    m_sameFrame = Box("サンプルと文字を同じ枠に表示(&S)", false);
    m_sgClick = Box("シングルクリックで開く(&C)", false);
    m_topMost = Box("常に手前に表示(&M)", false);
    m_viewWhenScroll = Box("スライド中も画面をスクロールする(&R)", false);
    m_hidesOnDeactivate = Box("プログラムがアクティブでない時は表示しない(&H)", false);
    grid->addWidget(m_dispOnlyCreated, 0, 0, 1, 3);
    grid->addWidget(m_textFile, 1, 0, 1, 3);
    grid->addWidget(BuddyLabel(QStringLiteral("ファイル(&L)："), m_textFilePath, group), 2, 0);
    grid->addWidget(m_textFilePath, 2, 1);
    grid->addWidget(m_browse, 2, 2);
    // Rows 0 to 2 are taken by the two mode boxes and the file path, so the remaining switches
    // start at 3.
    int row = 3;
    for (QCheckBox* box : {m_dispCode, m_sameFrame, m_sgClick, m_topMost, m_viewWhenScroll, m_hidesOnDeactivate})
        grid->addWidget(box, row++, 0, 1, 3);
    // These three boxes are inputs of the enabling rules. The fourth input, m_bDispVert, has no
    // control here and is not changed by the dialog.
    for (QCheckBox* box : {m_dispOnlyCreated, m_textFile, m_sameFrame})
        connect(box, &QCheckBox::toggled, this, [this] { ApplyEnabling(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    return group;
}

// ---- Filling and rules ----

void CSetCharTblSizeDlg::OnInitDialog()
{
    m_fontSize->setValue(m_values.nFontSize);
    m_sampleSize->setValue(m_values.nSampleSize);
    // A stored width type without a button gives null here and selects no radio button; if the
    // user picks none either, OnOK stores 0.
    if (QAbstractButton* width = m_widthType->button(m_values.nWidthType))
        width->setChecked(true);
    // Listed in Swatch order, since the position in this array becomes the swatch index.
    const COLORREF colors[8] = {m_values.crChar,         m_values.crBack,    m_values.crOpenBack,
                                m_values.crGsubAlltMark, m_values.crIVSMark, m_values.crSampleOther,
                                m_values.crSample,       m_values.crOpenSample};
    for (int i = 0; i < 8; ++i)
        SetSwatch(i, colors[i]);
    m_dispOnlyCreated->setChecked(m_values.bDispOnlyCreatedChar);
    // The text-file switch and its path are fields of the dialog and not part of m_values, so they
    // are filled and stored separately.
    m_textFile->setChecked(m_bDrawTextFileChar);
    m_textFilePath->setText(m_strTextFileCharFileName);
    m_dispCode->setChecked(m_values.bDispCode);
    m_sameFrame->setChecked(m_values.bSameFrameSampleGlyph);
    m_sgClick->setChecked(m_values.bSGClick);
    m_topMost->setChecked(m_values.bTopMost);
    m_viewWhenScroll->setChecked(m_values.bViewWhenScroll);
    m_hidesOnDeactivate->setChecked(m_values.bHidesOnDeactivate);
    // setChecked emits toggled only when the state changes. When the three boxes all stay
    // unchecked no signal arrives, so the rules are applied explicitly.
    ApplyEnabling();
    FillFontList();
}

void CSetCharTblSizeDlg::FillFontList()
{
    m_sampleFont->clear();
    if (!m_bNotLatin) {
        // A Latin document's samples always use the same font: nothing to choose.
        m_sampleFont->addItem(m_values.strSampleFontName);
        m_sampleFont->setEnabled(false);
        return;
    }
    // The two fixed names draw through the font-alias lookup.
    QStringList names{QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック")};
    // Unlike the two names above, this one is offered only where the family is installed.
    if (FontFamilyExists(QStringLiteral("游明朝")))
        names << QStringLiteral("游明朝");
    // A face chosen before and not offered here (not installed, or of an
    // outline kind not listed) is offered as it is stored, after the fixed
    // names, so that OK with nothing touched keeps it.
    const QString& stored = m_values.strSampleFontName;
    if (!stored.isEmpty() && !names.contains(stored))
        names << stored;
    std::vector<FontNamePair> families;
    // The document's font kind takes part in choosing the families through m_bNotJapanese.
    CollectFontFamilies(families, m_bNotJapanese, true, false);
    for (const FontNamePair& family : families)
        if (!family.faceName.startsWith(u'@') && !names.contains(family.faceName))
            names << family.faceName;
    m_sampleFont->addItems(names);
    // findText answers -1 when the name is not in the list, for example when none was stored; the
    // first entry is then selected.
    m_sampleFont->setCurrentIndex(std::max(0, m_sampleFont->findText(stored)));
}

void CSetCharTblSizeDlg::ApplyEnabling()
{
    // The rules read the boxes and not m_values, because a toggle reaches the fields only on OK. A
    // disabled control keeps its content, and OnOK still reads it.
    const CharTblSizeEnabling on = CharTblSizeEnablingFor(m_sameFrame->isChecked(), m_dispOnlyCreated->isChecked(),
                                                          m_textFile->isChecked(), m_bDispVert);
    m_sampleSize->setEnabled(on.sampleSize);
    m_colorButtons[SampleOther]->setEnabled(on.separateSampleColor);
    m_colorButtons[Sample]->setEnabled(on.sameSampleColor);
    m_colorButtons[OpenSample]->setEnabled(on.openSampleColor);
    m_dispCode->setEnabled(on.dispCode);
    m_textFilePath->setEnabled(on.textFilePath);
    m_browse->setEnabled(on.textFilePath);
}

// ---- Colours and the text file ----

void CSetCharTblSizeDlg::SetSwatch(int i, COLORREF colour)
{
    // m_colors holds the colour that OnOK stores; the label only displays it. Setting both here
    // keeps them in step.
    m_colors[size_t(i)] = colour;
    QPalette palette = m_swatches[size_t(i)]->palette();
    // The label fills its background from the Window role, since BuildColorGroup turned
    // autoFillBackground on.
    palette.setColor(QPalette::Window, ColorFromRef(colour));
    m_swatches[size_t(i)]->setPalette(palette);
    m_swatches[size_t(i)]->update();
}

void CSetCharTblSizeDlg::ChooseColor(int i)
{
    const QColor chosen = QColorDialog::getColor(ColorFromRef(m_colors[size_t(i)]), this);
    // A cancelled colour dialog returns an invalid colour, and the swatch then keeps what it had.
    if (chosen.isValid())
        SetSwatch(i, RGB(chosen.red(), chosen.green(), chosen.blue()));
}

void CSetCharTblSizeDlg::OnResetColors()
{
    // A scratch object: only its eight colours are used, and m_values stays untouched, so Cancel
    // still undoes a reset.
    CharTableSettings defaults;
    // The default background follows the dialog's current button colour, so it can differ between
    // desktop themes.
    const QColor face = palette().color(QPalette::Button);
    ResetTableColors(defaults, RGB(face.red(), face.green(), face.blue()));
    const COLORREF colors[8] = {defaults.crChar,         defaults.crBack,    defaults.crOpenBack,
                                defaults.crGsubAlltMark, defaults.crIVSMark, defaults.crSampleOther,
                                defaults.crSample,       defaults.crOpenSample};
    for (int i = 0; i < 8; ++i)
        SetSwatch(i, colors[i]);
}

void CSetCharTblSizeDlg::StoreColors(CharTableSettings& values) const
{
    // Each colour goes back to the field it was read from in OnInitDialog; a new colour has to be
    // added in both places and in OnResetColors.
    values.crChar = m_colors[Char];
    values.crBack = m_colors[Back];
    values.crOpenBack = m_colors[OpenBack];
    values.crGsubAlltMark = m_colors[GsubMark];
    values.crIVSMark = m_colors[IvsMark];
    values.crSampleOther = m_colors[SampleOther];
    values.crSample = m_colors[Sample];
    values.crOpenSample = m_colors[OpenSample];
}

void CSetCharTblSizeDlg::OnBrowse()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("すべてのファイル (*)")});
    // Only the text of the path field changes. Whether the file can be used is checked on OK,
    // which also covers a path typed by hand.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_textFilePath->setText(dialog.selectedFiles().front());
}

// ---- OK ----

void CSetCharTblSizeDlg::OnOK()
{
    // The sizes as typed: one outside its range is named and keeps the dialog open.
    const std::optional<int> fontSize = m_fontSize->Read();
    // The second size is read only if the first was accepted, so at most one of them is reported
    // per attempt. An empty sampleSize therefore stands for a failure of either.
    const std::optional<int> sampleSize = fontSize ? m_sampleSize->Read() : std::nullopt;
    if (!sampleSize)
        return;
    // Starting from the current values keeps those settings that have no control in this dialog.
    CharTableSettings values = m_values;
    values.nFontSize = *fontSize;
    values.nSampleSize = *sampleSize;
    // checkedId() is -1 when no radio button is selected, which becomes 0.
    values.nWidthType = std::max(0, m_widthType->checkedId());
    values.bSameFrameSampleGlyph = m_sameFrame->isChecked();
    values.bDispOnlyCreatedChar = m_dispOnlyCreated->isChecked();
    values.bDispCode = m_dispCode->isChecked();
    values.bSGClick = m_sgClick->isChecked();
    values.bTopMost = m_topMost->isChecked();
    values.bViewWhenScroll = m_viewWhenScroll->isChecked();
    values.bHidesOnDeactivate = m_hidesOnDeactivate->isChecked();
    StoreColors(values);
    const bool textFile = m_textFile->isChecked();
    const QString path = m_textFilePath->text();
    const CharTblSizeCheck check = CheckCharTblSizeOK(values, textFile, path);
    if (!check.ok()) {
        KvMessageBox(check.message, MB_OK | MB_ICONWARNING);
        // The focus goes to the field the message is about; any failure other than the sample size
        // concerns the text file.
        QWidget* field = check.field == CharTblSizeField::SampleSize ? static_cast<QWidget*>(m_sampleSize)
                                                                      : static_cast<QWidget*>(m_textFilePath);
        field->setFocus();
        return;
    }
    // For a Latin document the combo only displays the stored name, so there is nothing to take
    // from it.
    if (m_bNotLatin)
        values.strSampleFontName = m_sampleFont->currentText();
    // Nothing can fail from here on. The fields are written before accept(), so they are complete
    // when DoModal returns IDOK.
    m_values = values;
    m_bDrawTextFileChar = textFile;
    m_strTextFileCharFileName = path;
    accept();
}

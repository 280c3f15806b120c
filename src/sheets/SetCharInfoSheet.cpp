/*
 * Edits one character's advance, side bearings, vertical lines and GPOS adjustments on a
 * horizontal and a vertical page. Fill loads the values into m_hmtx and m_vmtx, which then hold
 * the last accepted numbers, while the edit fields may hold unfinished text. Typing goes through
 * read, validate, link and show, so related fields move together. Checks and Values read the
 * fields again. Apply leaves the result in the document and posts a message to the main window, or
 * applies it directly when there is none. A sheet must be filled before it runs.
 */
#include "sheets/SetCharInfoSheet.h"

#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/KeptWidget.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/ModalRunner.h"
#include "platform/WinApp.h"
#include "sheets/NumberField.h"
#include "sheets/RefSideBearingDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr unsigned kApplyCharInfoMessage = WM_USER + 106;
// Upper ends of the spin ranges: 30000 for the advance, bearings and lines, 5000 for the GPOS
// adjustments.
constexpr int kMetricLimit = 30000;
constexpr int kDeltaLimit = 5000;

// What each page says of a glyph whose outline is the file's, unread. The
// lines are broken here: a page in a tab does not grow for a wrapped label.
const char kUnknownOutlineHmtx[] = "この文字のデータは読み込めないため、輪郭を動かせません。\n"
                                   "レフトサイドベアリングはファイルにあるまま残ります\n"
                                   "（ライトサイドベアリングはわかりません）。";
const char kUnknownOutlineVmtx[] = "この文字のデータは読み込めないため、輪郭を動かせません。\n"
                                   "縦書き位置は変更でき、トップサイドベアリングはそれに従います\n"
                                   "（ボトムサイドベアリングはわかりません）。";

// The metrics picture in the size of the tool-bar buttons: kinds 2 and 3
// get the larger drawings.
void ShowMetricsPicture(QLabel* label, int buttonSizeKind)
{
    // Kind 2, for example, shows char-info-hmtx-2.svg at 72 pixels; kinds other than 2 and 3 get
    // the plain drawing at 48.
    const char* suffix = buttonSizeKind == 3 ? "-3" : buttonSizeKind == 2 ? "-2" : "";
    const int side = buttonSizeKind == 3 ? 96 : buttonSizeKind == 2 ? 72 : 48;
    const QString resource = QStringLiteral(":/icons/char-info-hmtx%1.svg").arg(QLatin1String(suffix));
    label->setPixmap(QIcon(resource).pixmap(side, side));
    // A pixmap does not tell where it came from, so the resource name is kept beside it.
    label->setProperty("picture", resource);
}

// The note starts hidden. UpdateHmtxState and UpdateVmtxState find it by its object name and show
// it when the outline is unknown.
QLabel* AddUnknownOutlineNote(QFormLayout* form, const char* name, const char* text)
{
    auto* note = new QLabel(QString::fromUtf8(text), form->parentWidget());
    note->setObjectName(QString::fromLatin1(name));
    note->hide();
    form->addRow(note);
    return note;
}

} // namespace

CSetCharInfoSheet::CSetCharInfoSheet(CKivrelDoc& document, QWidget* parent)
    : CCBPropertySheet(QString(), parent), m_document(document)
{
    // Both pages are built before the loop below, which connects the fields and boxes it finds on
    // them at that moment.
    BuildHorizontalPage();
    BuildVerticalPage();
    AddPage(&m_hmtxPage);
    AddPage(&m_vmtxPage);
    m_hmtxPage.SetCheck([this] { return CheckHmtx(); });
    m_vmtxPage.SetCheck([this] { return CheckVmtx(); });
    // What the user types or ticks makes Apply available.
    for (CPropertyPage* page : {static_cast<CPropertyPage*>(&m_hmtxPage), static_cast<CPropertyPage*>(&m_vmtxPage)}) {
        for (QLineEdit* field : page->findChildren<QLineEdit*>())
            connect(field, &QLineEdit::textEdited, page, [page] { page->SetModified(); });
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            connect(box, &QCheckBox::clicked, page, [page] { page->SetModified(); });
    }
}

CSetCharInfoSheet::CSetCharInfoSheet(CKivrelDoc& document, const CharInfoFill& fill, QWidget* parent)
    : CSetCharInfoSheet(document, parent)
{
    // Fill goes before Create because it settles which pages the sheet has and which one it opens
    // on.
    Fill(fill);
    Create();
}

// The sheet comes back unfilled, or with the values of its last run, so the caller has to call
// Fill before running it.
CSetCharInfoSheet& CSetCharInfoSheet::KeptBy(CKivrelDoc& document, QWidget* parent)
{
    return KeptWidget::Obtain<CSetCharInfoSheet>(document, QStringLiteral("charInfoSheet"),
                                     [&] { return new CSetCharInfoSheet(document, parent); });
}

// The page's own sheet pointer is the record, so the answer follows what AddPage and RemovePage
// did.
bool CSetCharInfoSheet::HasVerticalPage() const
{
    return m_vmtxPage.GetParentSheet() == this;
}

void CSetCharInfoSheet::Fill(const CharInfoFill& fill)
{
    setWindowTitle(QStringLiteral("文字情報の設定"));
    // Until this is true again, edit signals do not reach the linking code. Otherwise fields that
    // are half old and half new would be linked to each other.
    m_ready = false;
    // Stored before any state update, because the update functions read their locks and
    // permissions from m_fill.
    m_fill = fill;
    const CharInfoValues& v = fill.values;
    m_hmtx = {v.advance, v.leftSideBearing, fill.rightSideBearing,
              InkWidth(v.advance, v.leftSideBearing, fill.rightSideBearing), v.paltPlacement, v.paltAdvance};
    m_vmtx = {};
    m_vmtx.topLine = v.topLine;
    m_vmtx.bottomLine = v.bottomLine;
    m_vmtx.emHeight = fill.emHeight;
    m_vmtx.yMax = fill.yMax;
    m_vmtx.yMin = fill.yMin;
    m_vmtx.freeHeight = fill.freeHeight;
    m_vmtx.vpalPlacement = v.vpalPlacement;
    m_vmtx.vpalAdvance = v.vpalAdvance;
    // Works on m_vmtx alone, so the lines and extents above must be in it first. The two bearings
    // get no value from the fill itself.
    FillVmtxBearings(m_vmtx);
    // The values as filled, passed to the validators next to the current ones. Typing does not
    // change them, and they are copied once the bearings are in.
    m_filledHmtx = m_hmtx;
    m_filledVmtx = m_vmtx;
    // Done before the controls are filled, so that HasVerticalPage below already gives the final
    // answer.
    if (!fill.hasVerticalPage)
        RemovePage(&m_vmtxPage);

    // Chosen at each Fill, so a sheet that is kept between runs follows a changed button size.
    ShowMetricsPicture(m_metricsPicture, KvDocumentShell().ToolbarSizeKind());
    ShowHmtx();
    checkBox("setWidthBySideBearing")->setChecked(v.setWidthBySideBearing != 0);
    checkBox("palt")->setChecked(v.palt != 0);
    field("paltPlacement")->SetValue(v.paltPlacement);
    field("paltAdvance")->SetValue(v.paltAdvance);
    // Needed although the boxes have handlers: setChecked does not emit clicked, and toggled comes
    // only when the state really changes.
    UpdateHmtxState();
    if (HasVerticalPage()) {
        ShowVmtx();
        checkBox("setHeightBySideBearing")->setChecked(v.setHeightBySideBearing != 0);
        checkBox("vpal")->setChecked(v.vpal != 0);
        field("vpalPlacement")->SetValue(v.vpalPlacement);
        field("vpalAdvance")->SetValue(v.vpalAdvance);
        UpdateVmtxState();
    }
    SetStartPage(fill.startOnVertical && HasVerticalPage() ? 1 : 0);
    m_ready = true;
}

QLineEdit* CSetCharInfoSheet::AddField(QFormLayout* form, const char* name, const QString& caption, int limit,
                                       int lowest)
{
    auto* field = new CNumberField(0, 0, form->parentWidget());
    field->setObjectName(QString::fromLatin1(name));
    // The edit bears the same name as the number field around it. They are told apart by type:
    // field() looks for a CNumberField, edit() for a QLineEdit.
    field->Edit()->setObjectName(QString::fromLatin1(name));
    field->Spin()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Spin"));
    field->SetSpinRange(lowest, limit);
    // A step rewrites the text as typing would, and is taken as typing.
    QLineEdit* edit = field->Edit();
    connect(field->Spin(), &QSpinBox::valueChanged, edit, [edit] { emit edit->textEdited(edit->text()); });
    form->addRow(caption, field);
    return edit;
}

// Looks in the pages themselves, not in the sheet, so a control is found even when its page is not
// in the sheet. The horizontal page is searched first, so a name must not be used on both; hence
// palt and vpal.
CNumberField* CSetCharInfoSheet::field(const char* name) const
{
    const QString objectName = QString::fromLatin1(name);
    if (auto* found = m_hmtxPage.findChild<CNumberField*>(objectName))
        return found;
    return m_vmtxPage.findChild<CNumberField*>(objectName);
}

QLineEdit* CSetCharInfoSheet::edit(const char* name) const
{
    const QString objectName = QString::fromLatin1(name);
    if (auto* found = m_hmtxPage.findChild<QLineEdit*>(objectName))
        return found;
    return m_vmtxPage.findChild<QLineEdit*>(objectName);
}

QCheckBox* CSetCharInfoSheet::checkBox(const char* name) const
{
    const QString objectName = QString::fromLatin1(name);
    if (auto* found = m_hmtxPage.findChild<QCheckBox*>(objectName))
        return found;
    return m_vmtxPage.findChild<QCheckBox*>(objectName);
}

void CSetCharInfoSheet::BuildHorizontalPage()
{
    QWidget* page = &m_hmtxPage;
    auto* row = new QHBoxLayout(page);
    auto* form = new QFormLayout;
    // The form must be inside the page's layout before AddField runs, since the fields take their
    // parent from form->parentWidget().
    row->addLayout(form, 1);
    m_metricsPicture = new QLabel(page);
    m_metricsPicture->setObjectName(QStringLiteral("metricsPicture"));
    row->addWidget(m_metricsPicture, 0, Qt::AlignTop);
    auto* advance = AddField(form, "advance", QStringLiteral("文字幅(&W)："), kMetricLimit, 0);
    auto* left = AddField(form, "leftSideBearing", QStringLiteral("ﾚﾌﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&L)："), kMetricLimit);
    // "参照(&R)..." has R: the right side bearing answers to I (Right).
    auto* right = AddField(form, "rightSideBearing", QStringLiteral("ﾗｲﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&I)："), kMetricLimit);
    auto* reference = new QPushButton(QStringLiteral("参照(&R)..."), page);
    reference->setObjectName(QStringLiteral("refSideBearing"));
    form->addRow(QString(), reference);
    auto* bySide = new QCheckBox(QStringLiteral("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞで設定する(&S)"), page);
    bySide->setObjectName(QStringLiteral("setWidthBySideBearing"));
    form->addRow(bySide);
    auto* palt = new QCheckBox(QStringLiteral("GPOSテーブルのプロポーショナルメトリクスを設定する(&G)"), page);
    palt->setObjectName(QStringLiteral("palt"));
    form->addRow(palt);
    AddField(form, "paltPlacement", QStringLiteral("X方向位置増減量(&X)："), kDeltaLimit);
    AddField(form, "paltAdvance", QStringLiteral("文字幅増減量(&A)："), kDeltaLimit);

    connect(advance, &QLineEdit::textEdited, this, [this] { OnHmtxEdited(HmtxField::Advance); });
    connect(left, &QLineEdit::textEdited, this, [this] { OnHmtxEdited(HmtxField::LeftSideBearing); });
    connect(right, &QLineEdit::textEdited, this, [this] { OnHmtxEdited(HmtxField::RightSideBearing); });
    // Uses clicked, not toggled, so neither Fill nor putting the box back below runs this check
    // again. The values are read into a copy, and m_hmtx stays as it was.
    connect(bySide, &QCheckBox::clicked, this, [this, bySide](bool on) {
        HmtxPageValues v = m_hmtx;
        QString message = ReadHmtx(v);
        if (message.isEmpty())
            message = ValidateHmtx(v, &m_filledHmtx);
        // With an unreadable or refused value the user is told and the box returns to its former
        // state, so the mode does not change over bad fields.
        if (!PassesOrTells(message))
            bySide->setChecked(!on);
        UpdateHmtxState();
    });
    // Uses toggled, so a change made by setChecked also updates the two adjustment fields.
    connect(palt, &QCheckBox::toggled, this, [this] { UpdateHmtxState(); });
    connect(reference, &QPushButton::clicked, this, &CSetCharInfoSheet::OnRefSideBearing);
    AddUnknownOutlineNote(form, "outlineUnknownHmtx", kUnknownOutlineHmtx);
}

void CSetCharInfoSheet::BuildVerticalPage()
{
    QWidget* page = &m_vmtxPage;
    auto* form = new QFormLayout(page);
    auto* top = AddField(form, "topLine", QStringLiteral("縦書き上端ﾗｲﾝ(&A)："), kMetricLimit);
    auto* bottom = AddField(form, "bottomLine", QStringLiteral("縦書き下端ﾗｲﾝ(&D)："), kMetricLimit);
    auto* topSide = AddField(form, "topSideBearing", QStringLiteral("ﾄｯﾌﾟｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&T)："), kMetricLimit);
    auto* bottomSide = AddField(form, "bottomSideBearing", QStringLiteral("ﾎﾞﾄﾑｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&B)："), kMetricLimit);
    auto* bySide = new QCheckBox(QStringLiteral("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞで設定する(&S)"), page);
    bySide->setObjectName(QStringLiteral("setHeightBySideBearing"));
    form->addRow(bySide);
    auto* vpal = new QCheckBox(QStringLiteral("GPOSテーブルのプロポーショナルメトリクスを設定する(&G)"), page);
    vpal->setObjectName(QStringLiteral("vpal"));
    form->addRow(vpal);
    AddField(form, "vpalPlacement", QStringLiteral("Y方向位置増減量(&Y)："), kDeltaLimit);
    AddField(form, "vpalAdvance", QStringLiteral("文字高さ増減量(&A)："), kDeltaLimit);

    connect(top, &QLineEdit::textEdited, this, [this] { OnVmtxEdited(VmtxField::TopLine); });
    connect(bottom, &QLineEdit::textEdited, this, [this] { OnVmtxEdited(VmtxField::BottomLine); });
    connect(topSide, &QLineEdit::textEdited, this, [this] { OnVmtxEdited(VmtxField::TopSideBearing); });
    connect(bottomSide, &QLineEdit::textEdited, this, [this] { OnVmtxEdited(VmtxField::BottomSideBearing); });
    // Unlike on the horizontal page, switching the mode here checks no values; it only changes
    // which fields take input.
    connect(bySide, &QCheckBox::clicked, this, [this] { UpdateVmtxState(); });
    connect(vpal, &QCheckBox::toggled, this, [this] { UpdateVmtxState(); });
    AddUnknownOutlineNote(form, "outlineUnknownVmtx", kUnknownOutlineVmtx);
}

// Decides which fields take input from the fill and the two boxes. With the side-bearing box
// ticked the bearings are open and the advance is read-only; unticked, it is the other way round.
// A fixed width locks all three. An unknown outline counts as unticked, so just the advance can be
// open.
void CSetCharInfoSheet::UpdateHmtxState()
{
    const bool fixed = m_fill.fixedWidth;
    // An outline that cannot move keeps its bearings: only the advance is set.
    const bool unknown = m_fill.outlineUnknown;
    const bool bySide = !unknown && checkBox("setWidthBySideBearing")->isChecked();
    field("advance")->SetReadOnly(fixed || bySide);
    field("leftSideBearing")->SetReadOnly(fixed || unknown || !bySide);
    field("rightSideBearing")->SetReadOnly(fixed || unknown || !bySide);
    checkBox("setWidthBySideBearing")->setEnabled(!fixed && !unknown);
    // The picker sets bearings, so it is offered only while they can be edited; bySide is already
    // false for an unknown outline.
    findChild<QPushButton*>(QStringLiteral("refSideBearing"))->setEnabled(!fixed && bySide);
    findChild<QLabel*>(QStringLiteral("outlineUnknownHmtx"))->setVisible(unknown);
    // A fixed-width glyph keeps its proportional metrics editable.
    checkBox("palt")->setEnabled(m_fill.paltAllowed);
    const bool palt = m_fill.paltAllowed && checkBox("palt")->isChecked();
    field("paltPlacement")->setEnabled(palt);
    field("paltAdvance")->setEnabled(palt);
}

// The same switching for the vertical page, with the lines in place of the advance. A top-line
// lock closes the top line and top bearing in both modes. With the lock on, a ticked box leaves
// the bottom bearing open and an unticked one the bottom line.
void CSetCharInfoSheet::UpdateVmtxState()
{
    const bool readOnly = m_fill.verticalReadOnly;
    // The lines of an outline that cannot move are set, not its bearings.
    const bool unknown = m_fill.outlineUnknown;
    const bool bySide = !unknown && checkBox("setHeightBySideBearing")->isChecked();
    const bool lock = m_fill.topLineLock;
    field("topLine")->SetReadOnly(readOnly || bySide || lock);
    field("bottomLine")->SetReadOnly(readOnly || bySide);
    field("topSideBearing")->SetReadOnly(readOnly || unknown || !bySide || lock);
    field("bottomSideBearing")->SetReadOnly(readOnly || unknown || !bySide);
    checkBox("setHeightBySideBearing")->setEnabled(!readOnly && !unknown);
    // The note says that the vertical position can be changed, which does not hold on a read-only
    // page, so it is hidden there.
    findChild<QLabel*>(QStringLiteral("outlineUnknownVmtx"))->setVisible(unknown && !readOnly);
    // The vertical read-only state does not matter here: the GPOS adjustments depend on
    // vpalAllowed alone.
    checkBox("vpal")->setEnabled(m_fill.vpalAllowed);
    const bool vpal = m_fill.vpalAllowed && checkBox("vpal")->isChecked();
    field("vpalPlacement")->setEnabled(vpal);
    field("vpalAdvance")->setEnabled(vpal);
}

// Copies the texts into v and returns an empty string, or the message for the first one that is no
// integer. Fields before the bad one are then already written and later ones keep what v held, so
// callers pass a copy of m_hmtx. The ink width has no field and stays as it was in v. The
// adjustments are read even while their fields are disabled.
QString CSetCharInfoSheet::ReadHmtx(HmtxPageValues& v) const
{
    for (auto [name, field] : {std::pair {"advance", &HmtxPageValues::advance},
                               std::pair {"leftSideBearing", &HmtxPageValues::leftSideBearing},
                               std::pair {"rightSideBearing", &HmtxPageValues::rightSideBearing},
                               std::pair {"paltPlacement", &HmtxPageValues::paltPlacement},
                               std::pair {"paltAdvance", &HmtxPageValues::paltAdvance}}) {
        // A bearing not known shows nothing and keeps its value.
        if (m_fill.outlineUnknown && field == &HmtxPageValues::rightSideBearing)
            continue;
        const std::optional<int> value = ParsePageInteger(edit(name)->text());
        if (!value)
            return QString::fromUtf8(kNotAnInteger);
        v.*field = *value;
    }
    return {};
}

QString CSetCharInfoSheet::ReadVmtx(VmtxPageValues& v) const
{
    for (auto [name, field] : {std::pair {"topLine", &VmtxPageValues::topLine},
                               std::pair {"bottomLine", &VmtxPageValues::bottomLine},
                               std::pair {"topSideBearing", &VmtxPageValues::topSideBearing},
                               std::pair {"bottomSideBearing", &VmtxPageValues::bottomSideBearing},
                               std::pair {"vpalPlacement", &VmtxPageValues::vpalPlacement},
                               std::pair {"vpalAdvance", &VmtxPageValues::vpalAdvance}}) {
        // ShowVmtx leaves this field empty for an unknown outline, so there is no number to read
        // back.
        if (m_fill.outlineUnknown && field == &VmtxPageValues::bottomSideBearing)
            continue;
        const std::optional<int> value = ParsePageInteger(edit(name)->text());
        if (!value)
            return QString::fromUtf8(kNotAnInteger);
        v.*field = *value;
    }
    return {};
}

void CSetCharInfoSheet::OnRefSideBearing()
{
    CRefSideBearingDlg dialog(this);
    dialog.m_strFileName = QStringLiteral("Data/LRSide.csv");
    dialog.m_strLeftTitle = QStringLiteral("ﾚﾌﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ");
    dialog.m_strRightTitle = QStringLiteral("ﾗｲﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ");
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // Changes m_hmtx directly, without validating. The page's check still runs on the shown values
    // before it is left or applied.
    UseSideBearingPair(m_hmtx, dialog.m_nLeft, dialog.m_nRight);
    // Rewrites the advance and the bearings but not the GPOS adjustments, so text typed there is
    // kept.
    ShowHmtx();
    // The pair was not typed, so the page is marked modified here to make Apply available.
    m_hmtxPage.SetModified();
}

// Runs at each keystroke or spin step. Unfinished or refused input returns without a message and
// leaves the text alone, so the user can go on typing; CheckHmtx reports it when the page is left
// or applied.
void CSetCharInfoSheet::OnHmtxEdited(HmtxField field)
{
    // Must stand in the order of HmtxField, whose value is the index.
    const char* names[] = {"advance", "leftSideBearing", "rightSideBearing"};
    if (!m_ready || IsUnfinishedNumber(edit(names[int(field)])->text()))
        return;
    HmtxPageValues v = m_hmtx;
    if (!ReadHmtx(v).isEmpty() || !ValidateHmtx(v, &m_filledHmtx).isEmpty())
        return;
    // Given the edited field, so that the others are the ones to follow it. m_hmtx is replaced
    // only after this, and so keeps the last accepted set when an edit is refused.
    LinkHmtx(v, field);
    m_hmtx = v;
    ShowHmtx();
}

// The vertical counterpart of OnHmtxEdited. The names follow the order of VmtxField; the two vpal
// fields are not linked to others and so are not among them.
void CSetCharInfoSheet::OnVmtxEdited(VmtxField field)
{
    const char* names[] = {"topLine", "bottomLine", "topSideBearing", "bottomSideBearing"};
    if (!m_ready || IsUnfinishedNumber(edit(names[int(field)])->text()))
        return;
    VmtxPageValues v = m_vmtx;
    if (!ReadVmtx(v).isEmpty() || !ValidateVmtx(v, &m_filledVmtx).isEmpty())
        return;
    LinkVmtx(v, field);
    m_vmtx = v;
    ShowVmtx();
}

void CSetCharInfoSheet::ShowHmtx()
{
    field("advance")->SetValue(m_hmtx.advance);
    field("leftSideBearing")->SetValue(m_hmtx.leftSideBearing);
    field("rightSideBearing")->SetValue(m_hmtx.rightSideBearing);
    // Must come after SetValue, which would fill the field again. The number stays in m_hmtx, and
    // ReadHmtx skips the empty field.
    if (m_fill.outlineUnknown)
        edit("rightSideBearing")->clear();
}

void CSetCharInfoSheet::ShowVmtx()
{
    field("topLine")->SetValue(m_vmtx.topLine);
    field("bottomLine")->SetValue(m_vmtx.bottomLine);
    field("topSideBearing")->SetValue(m_vmtx.topSideBearing);
    field("bottomSideBearing")->SetValue(m_vmtx.bottomSideBearing);
    if (m_fill.outlineUnknown)
        edit("bottomSideBearing")->clear();
}

// Reads the texts anew instead of trusting m_hmtx, which stays behind whenever OnHmtxEdited turned
// an edit down. The result is the message to show, empty when the page may be left.
QString CSetCharInfoSheet::CheckHmtx() const
{
    HmtxPageValues v = m_hmtx;
    const QString message = ReadHmtx(v);
    return message.isEmpty() ? ValidateHmtx(v, &m_filledHmtx) : message;
}

QString CSetCharInfoSheet::CheckVmtx() const
{
    VmtxPageValues v = m_vmtx;
    const QString message = ReadVmtx(v);
    return message.isEmpty() ? ValidateVmtx(v, &m_filledVmtx) : message;
}

CharInfoValues CSetCharInfoSheet::Values() const
{
    // Starts from the filled values, so whatever the pages do not set comes back unchanged,
    // including the vertical values when that page is absent.
    CharInfoValues values = m_fill.values;
    HmtxPageValues h = m_hmtx;
    // The message is not used here. If a text cannot be read, that field and the ones after it
    // keep the last accepted numbers from m_hmtx.
    ReadHmtx(h);
    values.advance = h.advance;
    values.leftSideBearing = h.leftSideBearing;
    values.palt = checkBox("palt")->isChecked() ? 1 : 0;
    values.paltPlacement = h.paltPlacement;
    values.paltAdvance = h.paltAdvance;
    values.setWidthBySideBearing = checkBox("setWidthBySideBearing")->isChecked() ? 1 : 0;
    // The top and bottom bearings are not handed back; the vertical position goes out as its two
    // lines.
    if (HasVerticalPage()) {
        VmtxPageValues v = m_vmtx;
        ReadVmtx(v);
        values.topLine = v.topLine;
        values.bottomLine = v.bottomLine;
        values.vpal = checkBox("vpal")->isChecked() ? 1 : 0;
        values.vpalPlacement = v.vpalPlacement;
        values.vpalAdvance = v.vpalAdvance;
        values.setHeightBySideBearing = checkBox("setHeightBySideBearing")->isChecked() ? 1 : 0;
    }
    return values;
}

// Checks first, then asks the document whether it can take the values, and only then hands them
// over. False means that nothing was handed over and the sheet should stay open.
bool CSetCharInfoSheet::Apply()
{
    if (!ApplyShownPages())
        return false;
    // Refused here, the sheet stays open with what the user typed.
    if (const QString refusal = m_document.CharInfoCapacityRefusal(Values()); !refusal.isEmpty()) {
        KvMessageBox(refusal, MB_OK | MB_ICONWARNING);
        return false;
    }
    // Both pages' values go, whichever pages this run showed.
    m_hmtxPage.SetModified(false);
    m_vmtxPage.SetModified(false);
    // Stored before posting, because the message carries no values and is handled later. Without a
    // main window to receive it, the document applies them at once.
    m_document.m_PendingCharInfo = Values();
    if (QObject* frame = AfxGetMainWnd())
        PostKvMessage(frame, kApplyCharInfoMessage);
    else
        m_document.ApplyCharInfoSheet();
    return true;
}

void CSetCharInfoSheet::OnApplyNow()
{
    // The result is not needed: the sheet stays open either way, and a refusal has already been
    // handled in Apply.
    Apply();
}

void CSetCharInfoSheet::OnOK()
{
    // The sheet closes only after a successful Apply, so a refused value can still be corrected.
    if (Apply())
        done(IDOK);
}

int CSetCharInfoSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    if (ModalRunner<CSetCharInfoSheet>::Installed()) {
        // The base class is not entered on this path, so the font and the creation of the sheet
        // are taken care of here before the runner gets it.
        SetDialogFont(faceName, pointSize);
        Create();
        return ModalRunner<CSetCharInfoSheet>::Run(*this, IDCANCEL);
    }
    return CCBPropertySheet::DoModalWithFont(faceName, pointSize);
}

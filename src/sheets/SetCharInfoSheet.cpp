#include "sheets/SetCharInfoSheet.h"

#include "model/KivrelDoc.h"
#include "platform/MDIFrameWnd.h"
#include "platform/Messages.h"
#include "platform/ModalRunner.h"
#include "platform/WinApp.h"
#include "sheets/PageLeaveGuard.h"
#include "sheets/RefSideBearingDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned kApplyCharInfoMessage = WM_USER + 106;

void SetReadOnly(QLineEdit* edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    // Read-only numbers in grey on a light grey ground, as the pages show them.
    edit->setStyleSheet(readOnly ? QStringLiteral("QLineEdit { color: gray; background: rgb(240, 240, 240); }")
                                 : QString());
}

} // namespace

CSetCharInfoSheet::CSetCharInfoSheet(CKivrelDoc& document, const CharInfoFill& fill, QWidget* parent)
    : QDialog(parent), m_document(document), m_fill(fill), m_pages(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("文字情報の設定"));
    const CharInfoValues& v = fill.values;
    m_hmtx = {v.advance, v.leftSideBearing, fill.rightSideBearing,
              InkWidth(v.advance, v.leftSideBearing, fill.rightSideBearing), v.paltPlacement, v.paltAdvance};
    m_vmtx.topLine = v.topLine;
    m_vmtx.bottomLine = v.bottomLine;
    m_vmtx.emHeight = fill.emHeight;
    m_vmtx.yMax = fill.yMax;
    m_vmtx.yMin = fill.yMin;
    m_vmtx.freeHeight = fill.freeHeight;
    m_vmtx.vpalPlacement = v.vpalPlacement;
    m_vmtx.vpalAdvance = v.vpalAdvance;
    FillVmtxBearings(m_vmtx);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    m_pages->addTab(BuildHorizontalPage(), QStringLiteral("横書き"));
    if (fill.hasVerticalPage)
        m_pages->addTab(BuildVerticalPage(), QStringLiteral("縦書き"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    buttons->button(QDialogButtonBox::Apply)->setText(QStringLiteral("適用(&A)"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetCharInfoSheet::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { Apply(); });
    if (fill.startOnVertical && fill.hasVerticalPage)
        m_pages->setCurrentIndex(1);
    GuardPageLeaving(m_pages, [this](int page) { return CheckPage(page); });
    UpdateHmtxState();
    if (fill.hasVerticalPage)
        UpdateVmtxState();
    m_ready = true;
}

QLineEdit* CSetCharInfoSheet::AddEdit(QWidget* page, const char* name, const QString& caption, int value)
{
    auto* edit = new QLineEdit(QString::number(value), page);
    edit->setObjectName(QString::fromLatin1(name));
    static_cast<QFormLayout*>(page->layout())->addRow(caption, edit);
    return edit;
}

QLineEdit* CSetCharInfoSheet::edit(const char* name) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

QCheckBox* CSetCharInfoSheet::checkBox(const char* name) const
{
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

QWidget* CSetCharInfoSheet::BuildHorizontalPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const CharInfoValues& v = m_fill.values;
    auto* advance = AddEdit(page, "advance", QStringLiteral("文字幅(&W)："), m_hmtx.advance);
    auto* left = AddEdit(page, "leftSideBearing", QStringLiteral("ﾚﾌﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&L)："), m_hmtx.leftSideBearing);
    auto* right = AddEdit(page, "rightSideBearing", QStringLiteral("ﾗｲﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&R)："), m_hmtx.rightSideBearing);
    auto* reference = new QPushButton(QStringLiteral("参照(&R)..."), page);
    reference->setObjectName(QStringLiteral("refSideBearing"));
    form->addRow(QString(), reference);
    auto* bySide = new QCheckBox(QStringLiteral("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞで設定する(&S)"), page);
    bySide->setObjectName(QStringLiteral("setWidthBySideBearing"));
    bySide->setChecked(v.setWidthBySideBearing != 0);
    form->addRow(bySide);
    auto* palt = new QCheckBox(QStringLiteral("GPOSテーブルのプロポーショナルメトリクスを設定する(&G)"), page);
    palt->setObjectName(QStringLiteral("palt"));
    palt->setChecked(v.palt != 0);
    form->addRow(palt);
    AddEdit(page, "paltPlacement", QStringLiteral("X方向位置増減量(&X)："), v.paltPlacement);
    AddEdit(page, "paltAdvance", QStringLiteral("文字幅増減量(&A)："), v.paltAdvance);

    connect(advance, &QLineEdit::textEdited, this, [this] { OnHmtxEdited(HmtxField::Advance); });
    connect(left, &QLineEdit::textEdited, this, [this] { OnHmtxEdited(HmtxField::LeftSideBearing); });
    connect(right, &QLineEdit::textEdited, this, [this] { OnHmtxEdited(HmtxField::RightSideBearing); });
    connect(bySide, &QCheckBox::clicked, this, [this, bySide](bool on) {
        HmtxPageValues v = m_hmtx;
        QString message = ReadHmtx(v);
        if (message.isEmpty())
            message = ValidateHmtx(v);
        if (!PassesOrTells(message))
            bySide->setChecked(!on);
        UpdateHmtxState();
    });
    connect(palt, &QCheckBox::toggled, this, [this] { UpdateHmtxState(); });
    connect(reference, &QPushButton::clicked, this, &CSetCharInfoSheet::OnRefSideBearing);
    return page;
}

QWidget* CSetCharInfoSheet::BuildVerticalPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const CharInfoValues& v = m_fill.values;
    auto* top = AddEdit(page, "topLine", QStringLiteral("縦書き上端ﾗｲﾝ(&A)："), m_vmtx.topLine);
    auto* bottom = AddEdit(page, "bottomLine", QStringLiteral("縦書き下端ﾗｲﾝ(&D)："), m_vmtx.bottomLine);
    auto* topSide = AddEdit(page, "topSideBearing", QStringLiteral("ﾄｯﾌﾟｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&T)："), m_vmtx.topSideBearing);
    auto* bottomSide =
        AddEdit(page, "bottomSideBearing", QStringLiteral("ﾎﾞﾄﾑｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ(&B)："), m_vmtx.bottomSideBearing);
    auto* bySide = new QCheckBox(QStringLiteral("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞで設定する(&S)"), page);
    bySide->setObjectName(QStringLiteral("setHeightBySideBearing"));
    bySide->setChecked(v.setHeightBySideBearing != 0);
    form->addRow(bySide);
    auto* vpal = new QCheckBox(QStringLiteral("GPOSテーブルのプロポーショナルメトリクスを設定する(&G)"), page);
    vpal->setObjectName(QStringLiteral("vpal"));
    vpal->setChecked(v.vpal != 0);
    form->addRow(vpal);
    AddEdit(page, "vpalPlacement", QStringLiteral("Y方向位置増減量(&Y)："), v.vpalPlacement);
    AddEdit(page, "vpalAdvance", QStringLiteral("文字高さ増減量(&A)："), v.vpalAdvance);

    connect(top, &QLineEdit::textEdited, this, [this] { OnVmtxEdited(VmtxField::TopLine); });
    connect(bottom, &QLineEdit::textEdited, this, [this] { OnVmtxEdited(VmtxField::BottomLine); });
    connect(topSide, &QLineEdit::textEdited, this, [this] { OnVmtxEdited(VmtxField::TopSideBearing); });
    connect(bottomSide, &QLineEdit::textEdited, this, [this] { OnVmtxEdited(VmtxField::BottomSideBearing); });
    connect(bySide, &QCheckBox::clicked, this, [this] { UpdateVmtxState(); });
    connect(vpal, &QCheckBox::toggled, this, [this] { UpdateVmtxState(); });
    return page;
}

void CSetCharInfoSheet::UpdateHmtxState()
{
    const bool fixed = m_fill.fixedWidth;
    const bool bySide = checkBox("setWidthBySideBearing")->isChecked();
    SetReadOnly(edit("advance"), fixed || bySide);
    SetReadOnly(edit("leftSideBearing"), fixed || !bySide);
    SetReadOnly(edit("rightSideBearing"), fixed || !bySide);
    checkBox("setWidthBySideBearing")->setEnabled(!fixed);
    findChild<QPushButton*>(QStringLiteral("refSideBearing"))->setEnabled(!fixed && bySide);
    // A fixed-width glyph keeps its proportional metrics editable.
    checkBox("palt")->setEnabled(m_fill.paltAllowed);
    const bool palt = m_fill.paltAllowed && checkBox("palt")->isChecked();
    edit("paltPlacement")->setEnabled(palt);
    edit("paltAdvance")->setEnabled(palt);
}

void CSetCharInfoSheet::UpdateVmtxState()
{
    const bool readOnly = m_fill.verticalReadOnly;
    const bool bySide = checkBox("setHeightBySideBearing")->isChecked();
    const bool lock = m_fill.topLineLock;
    SetReadOnly(edit("topLine"), readOnly || bySide || lock);
    SetReadOnly(edit("bottomLine"), readOnly || bySide);
    SetReadOnly(edit("topSideBearing"), readOnly || !bySide || lock);
    SetReadOnly(edit("bottomSideBearing"), readOnly || !bySide);
    checkBox("setHeightBySideBearing")->setEnabled(!readOnly);
    checkBox("vpal")->setEnabled(m_fill.vpalAllowed);
    const bool vpal = m_fill.vpalAllowed && checkBox("vpal")->isChecked();
    edit("vpalPlacement")->setEnabled(vpal);
    edit("vpalAdvance")->setEnabled(vpal);
}

QString CSetCharInfoSheet::ReadHmtx(HmtxPageValues& v) const
{
    for (auto [name, field] : {std::pair {"advance", &HmtxPageValues::advance},
                               std::pair {"leftSideBearing", &HmtxPageValues::leftSideBearing},
                               std::pair {"rightSideBearing", &HmtxPageValues::rightSideBearing},
                               std::pair {"paltPlacement", &HmtxPageValues::paltPlacement},
                               std::pair {"paltAdvance", &HmtxPageValues::paltAdvance}}) {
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
    UseSideBearingPair(m_hmtx, dialog.m_nLeft, dialog.m_nRight);
    ShowHmtx();
}

void CSetCharInfoSheet::OnHmtxEdited(HmtxField field)
{
    const char* names[] = {"advance", "leftSideBearing", "rightSideBearing"};
    if (!m_ready || IsUnfinishedNumber(edit(names[int(field)])->text()))
        return;
    HmtxPageValues v = m_hmtx;
    if (!ReadHmtx(v).isEmpty() || !ValidateHmtx(v).isEmpty())
        return;
    LinkHmtx(v, field);
    m_hmtx = v;
    ShowHmtx();
}

void CSetCharInfoSheet::OnVmtxEdited(VmtxField field)
{
    const char* names[] = {"topLine", "bottomLine", "topSideBearing", "bottomSideBearing"};
    if (!m_ready || IsUnfinishedNumber(edit(names[int(field)])->text()))
        return;
    VmtxPageValues v = m_vmtx;
    if (!ReadVmtx(v).isEmpty() || !ValidateVmtx(v).isEmpty())
        return;
    LinkVmtx(v, field);
    m_vmtx = v;
    ShowVmtx();
}

void CSetCharInfoSheet::ShowHmtx()
{
    edit("advance")->setText(QString::number(m_hmtx.advance));
    edit("leftSideBearing")->setText(QString::number(m_hmtx.leftSideBearing));
    edit("rightSideBearing")->setText(QString::number(m_hmtx.rightSideBearing));
}

void CSetCharInfoSheet::ShowVmtx()
{
    edit("topLine")->setText(QString::number(m_vmtx.topLine));
    edit("bottomLine")->setText(QString::number(m_vmtx.bottomLine));
    edit("topSideBearing")->setText(QString::number(m_vmtx.topSideBearing));
    edit("bottomSideBearing")->setText(QString::number(m_vmtx.bottomSideBearing));
}

QString CSetCharInfoSheet::CheckPage(int page) const
{
    if (page == 0) {
        HmtxPageValues v = m_hmtx;
        const QString message = ReadHmtx(v);
        return message.isEmpty() ? ValidateHmtx(v) : message;
    }
    VmtxPageValues v = m_vmtx;
    const QString message = ReadVmtx(v);
    return message.isEmpty() ? ValidateVmtx(v) : message;
}

CharInfoValues CSetCharInfoSheet::Values() const
{
    CharInfoValues values = m_fill.values;
    HmtxPageValues h = m_hmtx;
    ReadHmtx(h);
    values.advance = h.advance;
    values.leftSideBearing = h.leftSideBearing;
    values.palt = checkBox("palt")->isChecked() ? 1 : 0;
    values.paltPlacement = h.paltPlacement;
    values.paltAdvance = h.paltAdvance;
    values.setWidthBySideBearing = checkBox("setWidthBySideBearing")->isChecked() ? 1 : 0;
    if (m_fill.hasVerticalPage) {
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

bool CSetCharInfoSheet::Apply()
{
    if (!PassesOrTells(CheckPage(m_pages->currentIndex())))
        return false;
    m_document.m_PendingCharInfo = Values();
    if (QObject* frame = AfxGetMainWnd())
        PostKvMessage(frame, kApplyCharInfoMessage);
    else
        m_document.ApplyCharInfoSheet();
    return true;
}

void CSetCharInfoSheet::OnOK()
{
    if (Apply())
        accept();
}

int CSetCharInfoSheet::DoModal()
{
    if (ModalRunner<CSetCharInfoSheet>::Installed())
        return ModalRunner<CSetCharInfoSheet>::Run(*this, QDialog::Rejected);
    return exec();
}

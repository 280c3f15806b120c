#include "sheets/OptionSheet.h"

#include "model/KivrelDoc.h"
#include "sheets/OptionChecks.h"
#include "platform/KeptWidget.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/ModalRunner.h"
#include "platform/WinApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr unsigned kApplyOptionsMessage = WM_USER + 107;
constexpr unsigned kOptionsCancelledMessage = WM_USER + 118;

using V = EditOptionValues;

std::function<int&(V&)> Member(int V::*member)
{
    return [member](V& v) -> int& { return v.*member; };
}

// The page a control was put on (its form may sit in a group box).
CPropertyPage* PageOf(QWidget* widget)
{
    while (widget && !qobject_cast<CPropertyPage*>(widget))
        widget = widget->parentWidget();
    return qobject_cast<CPropertyPage*>(widget);
}

} // namespace

COptionSheet::COptionSheet(CKivrelDoc& document, QWidget* parent)
    : CCBPropertySheet(QStringLiteral("編集オプション"), parent), m_document(document)
{
    BuildGeneralPage();
    BuildGridPage();
    BuildRangePages();
    BuildViewPage();
    m_gridPage.SetCheck([this] { return CheckGridPage(Values()); });
    m_rangePage.SetCheck([this] { return CheckDataRangePage(Values().pointLimit); });
    m_document.m_pOptionSheetWnd = this;
}

COptionSheet::COptionSheet(CKivrelDoc& document, const EditOptionValues& values, QWidget* parent)
    : COptionSheet(document, parent)
{
    Fill(values);
    Create();
}

COptionSheet& COptionSheet::KeptBy(CKivrelDoc& document, QWidget* parent)
{
    return KeptWidget::Obtain<COptionSheet>(document, QStringLiteral("optionSheet"),
                                     [&] { return new COptionSheet(document, parent); });
}

void COptionSheet::Fill(const EditOptionValues& values)
{
    m_filled = values;
    EditOptionValues shown = values;
    for (const auto& write : m_writers)
        write(shown);
    SetStartPage(values.startPage >= 0 && values.startPage < GetPageCount() ? values.startPage : 0);
}

void COptionSheet::SetDpiButtonSizeKind(int kind)
{
    m_dpiButtonSizeKind = kind;
    UpdateDpiHint();
}

void COptionSheet::UpdateDpiHint()
{
    const bool followsDpi = comboBox("toolbarSizeIndex")->currentIndex() == 0;
    m_dpiHint->setText(followsDpi ? ButtonSizeHint(m_dpiButtonSizeKind) : QString());
}

QFormLayout* COptionSheet::StartPage(CCheckedPage& page)
{
    auto* form = new QFormLayout(&page);
    AddPage(&page);
    return form;
}

QFormLayout* COptionSheet::AddGroup(QFormLayout* page, const QString& title)
{
    auto* group = new QGroupBox(title, page->parentWidget());
    page->addRow(group);
    return new QFormLayout(group);
}

void COptionSheet::AddCheck(QFormLayout* form, const char* name, const QString& caption, Field field)
{
    auto* box = new QCheckBox(caption, form->parentWidget());
    box->setObjectName(QString::fromLatin1(name));
    form->addRow(box);
    CPropertyPage* page = PageOf(box);
    connect(box, &QCheckBox::toggled, page, [page] { page->SetModified(); });
    m_writers.push_back([box, field](V& v) { box->setChecked(field(v) != 0); });
    m_readers.push_back([box, field](V& v) { field(v) = box->isChecked() ? 1 : 0; });
}

void COptionSheet::AddNumber(QFormLayout* form, const char* name, const QString& caption, OptionRange range,
                             Field field, const QString& unit)
{
    auto* spin = new QSpinBox(form->parentWidget());
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(range.minimum, range.maximum);
    if (!unit.isEmpty())
        spin->setSuffix(QStringLiteral(" ") + unit);
    form->addRow(caption, spin);
    CPropertyPage* page = PageOf(spin);
    connect(spin, &QSpinBox::valueChanged, page, [page] { page->SetModified(); });
    m_writers.push_back([spin, field](V& v) { spin->setValue(field(v)); });
    m_readers.push_back([spin, field](V& v) { field(v) = spin->value(); });
}

void COptionSheet::AddCombo(QFormLayout* form, const char* name, const QString& caption, const QStringList& items,
                            Field field)
{
    auto* combo = new QComboBox(form->parentWidget());
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    form->addRow(caption, combo);
    CPropertyPage* page = PageOf(combo);
    connect(combo, &QComboBox::currentIndexChanged, page, [page] { page->SetModified(); });
    m_writers.push_back([combo, field](V& v) { combo->setCurrentIndex(field(v)); });
    m_readers.push_back([combo, field](V& v) { field(v) = combo->currentIndex(); });
}

void COptionSheet::BuildGeneralPage()
{
    QFormLayout* page = StartPage(m_generalPage);
    AddCombo(page, "toolbarSizeIndex", QStringLiteral("ツールバーのボタンサイズ（変更後再起動が必要）(&T)："),
             {QStringLiteral("画面のDPI値に応じる"), QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大"),
              QStringLiteral("特大")},
             Member(&V::toolbarSizeIndex));
    m_dpiHint = new QLabel(page->parentWidget());
    m_dpiHint->setObjectName(QStringLiteral("dpiHint"));
    page->addRow(QString(), m_dpiHint);
    connect(comboBox("toolbarSizeIndex"), &QComboBox::currentIndexChanged, this, [this] { UpdateDpiHint(); });
    UpdateDpiHint();
    AddCombo(page, "nPointDblClkMode", QStringLiteral("制御点ダブルクリック時の動作(&P)："),
             {QStringLiteral("何もしない"), QStringLiteral("端点ならコーナーポイント ⇔ スムーズポイント"),
              QStringLiteral("輪郭全体を選択"), QStringLiteral("内側の輪郭も含め全体を選択"),
              QStringLiteral("数値入力")},
             Member(&V::nPointDblClkMode));
    AddCombo(page, "nContourDblClkMode", QStringLiteral("輪郭線ダブルクリック時の動作(&O)："),
             {QStringLiteral("何もしない"), QStringLiteral("輪郭全体を選択"),
              QStringLiteral("内側の輪郭も含め全体を選択")},
             Member(&V::nContourDblClkMode));
    AddCheck(page, "bAutoOnRetouchRotate",
             QStringLiteral("制御点の複数選択で回転・斜体変形ボタンをONにする(&R)"), Member(&V::bAutoOnRetouchRotate));
    AddCheck(page, "bPaletteToolContinue", QStringLiteral("ツールバーのボタン選択状態を維持する(&B)"),
             Member(&V::bPaletteToolContinue));
    AddCheck(page, "bEnableDragContourLine", QStringLiteral("輪郭線をドラッグして編集できるようにする(&D)"),
             Member(&V::bEnableDragContourLine));
    AddCheck(page, "bEnableClickSelectLine", QStringLiteral("クリックで輪郭線を選択する(&K)"),
             Member(&V::bEnableClickSelectLine));
    AddCheck(page, "bEnableInternalClickSelRect",
             QStringLiteral("選択矩形内のクリックでドラッグできるようにする(&C)"), Member(&V::bEnableInternalClickSelRect));
}

void COptionSheet::BuildGridPage()
{
    QFormLayout* page = StartPage(m_gridPage);
    AddCheck(page, "bSnapToGrid", QStringLiteral("グリッドへスナップ(&G)"), Member(&V::bSnapToGrid));
    AddNumber(page, "nGridSize", QStringLiteral("ｸﾞﾘｯﾄﾞｻｲｽﾞ(&S)："), kGridSizeRange,
              [](V& v) -> int& { return v.nGridSize; });
    AddCheck(page, "bAdjustGrid", QStringLiteral("画面の表示倍率に応じてグリッドの表示間隔を調整する(&A)"),
             Member(&V::bAdjustGrid));
    AddNumber(page, "nViewGridSizeMin", QStringLiteral("最小表示間隔(&D)："), kViewGridSizeMinRange,
              [](V& v) -> int& { return v.nViewGridSizeMin; }, QStringLiteral("[ドット]"));
    // The spacing only matters while the grid adapts to the zoom; it keeps its value.
    QCheckBox* adjust = checkBox("bAdjustGrid");
    QSpinBox* spacing = spinBox("nViewGridSizeMin");
    spacing->setEnabled(adjust->isChecked());
    connect(adjust, &QCheckBox::toggled, spacing, &QWidget::setEnabled);
}

void COptionSheet::BuildRangePages()
{
    QFormLayout* range = AddGroup(StartPage(m_rangePage), QStringLiteral("制御点の有効範囲"));
    // Shown X min, X max, Y max, Y min; kept X min, X max, Y min, Y max.
    const struct {
        const char* name;
        const char* caption;
        size_t index;
    } limits[] = {{"pointLimitMinX", "X最小値(&L)：", 0},
                  {"pointLimitMaxX", "X最大値(&R)：", 1},
                  {"pointLimitMaxY", "Y最大値(&T)：", 3},
                  {"pointLimitMinY", "Y最小値(&B)：", 2}};
    for (const auto& limit : limits) {
        const size_t i = limit.index;
        AddNumber(range, limit.name, QString::fromUtf8(limit.caption), kCoordinateRange,
                  [i](V& v) -> int& { return v.pointLimit[i]; });
    }

    QFormLayout* bodyPage = StartPage(m_bodyPage);
    QFormLayout* body = AddGroup(bodyPage, QStringLiteral("仮想ボディから実ボディまでの距離"));
    // Shown top, left, right, bottom; kept left, right, top, bottom.
    const struct {
        const char* name;
        const char* caption;
        size_t index;
    } offsets[] = {{"offsetTop", "上(&T)：", 2}, {"offsetLeft", "左(&L)：", 0}, {"offsetRight", "右(&R)：", 1},
                   {"offsetBottom", "下(&B)：", 3}};
    for (const auto& offset : offsets) {
        const size_t i = offset.index;
        AddNumber(body, offset.name, QString::fromUtf8(offset.caption), kCoordinateRange,
                  [i](V& v) -> int& { return v.nBoundingBoxOffset[i]; });
    }
    AddCheck(bodyPage, "bSaveRegBoundingBoxOffset", QStringLiteral("レジストリに保存する(&G)"),
             Member(&V::bSaveRegBoundingBoxOffset));
}

void COptionSheet::BuildViewPage()
{
    QFormLayout* page = StartPage(m_viewPage);
    AddCheck(page, "bDrawCoordinateValue", QStringLiteral("[物差し]ツール時に制御点座標値を表示(&M)"),
             Member(&V::bDrawCoordinateValue));
    AddCheck(page, "bDispSelectLineBold", QStringLiteral("選択されている輪郭線を太く表示する(&B)"),
             Member(&V::bDispSelectLineBold));
    AddCheck(page, "bDispSelectPointBold", QStringLiteral("選択されている制御点を大きく表示する(&O)"),
             Member(&V::bDispSelectPointBold));
    AddCheck(page, "bDispTmplFontWhenNoPoint",
             QStringLiteral("制御点がない場合、テンプレートフォントで灰色文字を表示する(&T)"),
             Member(&V::bDispTmplFontWhenNoPoint));
    // What a newly opened glyph window starts with.
    QFormLayout* defaults = AddGroup(page, QStringLiteral("ウィンドウオープン時の初期値"));
    const QString captions[] = {
        QStringLiteral("塗りつぶしで表示(&F)"),       QStringLiteral("制御点番号を表示(&N)"),
        QStringLiteral("制御点を表示(&P)"),           QStringLiteral("制御点連結線を表示(&E)"),
        QStringLiteral("スケールを表示(&C)"),         QStringLiteral("グリッド線を表示(&G)"),
        QStringLiteral("テンプレートフォントを表示(&W)"), QStringLiteral("巻き方向矢印を表示(&R)"),
        QStringLiteral("外接四角形を表示(&J)"),
    };
    // Listed in the order the page shows them.
    const size_t order[] = {0, 1, 2, 3, 7, 8, 4, 5, 6};
    for (const size_t i : order)
        AddCheck(defaults, kDisplayDefaults[i].name, captions[i], [i](V& v) -> int& { return v.displayDefaults[i]; });
}

EditOptionValues COptionSheet::Values() const
{
    EditOptionValues values = m_filled;
    for (const auto& read : m_readers)
        read(values);
    values.startPage = std::max(GetActiveIndex(), 0);
    return values;
}

void COptionSheet::reject()
{
    CCBPropertySheet::reject();
    if (QObject* frame = AfxGetMainWnd())
        PostKvMessage(frame, kOptionsCancelledMessage);
}

void COptionSheet::HandOver()
{
    // Every page's values go, shown in this run or not: the sheet reads its
    // controls, so none is left modified.
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->SetModified(false);
    m_document.m_PendingOptions = Values();
    if (QObject* frame = AfxGetMainWnd())
        PostKvMessage(frame, kApplyOptionsMessage);
    else
        m_document.ApplyOptions();
}

bool COptionSheet::Apply()
{
    if (!ApplyShownPages())
        return false;
    HandOver();
    return true;
}

void COptionSheet::OnApplyNow()
{
    Apply();
}

void COptionSheet::OnOK()
{
    if (!ApplyShownPages())
        return;
    done(IDOK);
    HandOver();
}

int COptionSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    m_document.m_pOptionSheetWnd = this;
    if (ModalRunner<COptionSheet>::Installed()) {
        SetDialogFont(faceName, pointSize);
        Create();
        return ModalRunner<COptionSheet>::Run(*this, IDCANCEL);
    }
    return CCBPropertySheet::DoModalWithFont(faceName, pointSize);
}

QPushButton* COptionSheet::applyButton() const
{
    return findChild<QPushButton*>(QStringLiteral("apply"));
}

QCheckBox* COptionSheet::checkBox(const char* name) const
{
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

QSpinBox* COptionSheet::spinBox(const char* name) const
{
    return findChild<QSpinBox*>(QString::fromLatin1(name));
}

QComboBox* COptionSheet::comboBox(const char* name) const
{
    return findChild<QComboBox*>(QString::fromLatin1(name));
}

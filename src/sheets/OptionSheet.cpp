#include "sheets/OptionSheet.h"

#include "model/KivrelDoc.h"
#include "sheets/OptionChecks.h"
#include "sheets/PageLeaveGuard.h"
#include "platform/MDIFrameWnd.h"
#include "platform/Messages.h"
#include "platform/ModalRunner.h"
#include "platform/WinApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned kApplyOptionsMessage = WM_USER + 107;
constexpr unsigned kOptionsCancelledMessage = WM_USER + 118;

} // namespace

COptionSheet::COptionSheet(CKivrelDoc& document, const EditOptionValues& values, QWidget* parent)
    : QDialog(parent), m_document(document), m_initial(values), m_pages(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("編集オプション"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    BuildGeneralPage();
    BuildGridPage();
    BuildRangePages();
    BuildViewPage();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    buttons->button(QDialogButtonBox::Apply)->setText(QStringLiteral("適用(&A)"));
    layout->addWidget(buttons);
    m_apply = buttons->button(QDialogButtonBox::Apply);
    m_apply->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionSheet::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionSheet::reject);
    connect(m_apply, &QPushButton::clicked, this, &COptionSheet::Apply);
    if (values.startPage >= 0 && values.startPage < m_pages->count())
        m_pages->setCurrentIndex(values.startPage);
    GuardPageLeaving(m_pages, [this](int page) { return CheckPage(page); });
}

QString COptionSheet::CheckPage(int page) const
{
    const EditOptionValues values = Values();
    if (m_pages->tabText(page) == QStringLiteral("データ範囲"))
        return CheckDataRangePage(values.pointLimit);
    if (m_pages->tabText(page) == QStringLiteral("グリッド"))
        return CheckGridPage(values);
    return {};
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

QFormLayout* COptionSheet::AddPage(const QString& title)
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_pages->addTab(page, title);
    return form;
}

QFormLayout* COptionSheet::AddGroup(QFormLayout* page, const QString& title)
{
    auto* group = new QGroupBox(title, page->parentWidget());
    page->addRow(group);
    return new QFormLayout(group);
}

void COptionSheet::AddCheck(QFormLayout* form, const char* name, const QString& caption,
                            int EditOptionValues::*member)
{
    auto* box = new QCheckBox(caption, form->parentWidget());
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(m_initial.*member != 0);
    form->addRow(box);
    connect(box, &QCheckBox::toggled, this, &COptionSheet::SetModified);
    m_readers.push_back([box, member](EditOptionValues& v) { v.*member = box->isChecked() ? 1 : 0; });
}

void COptionSheet::AddNumber(QFormLayout* form, const char* name, const QString& caption, OptionRange range,
                             std::function<int&(EditOptionValues&)> field, const QString& unit)
{
    auto* spin = new QSpinBox(form->parentWidget());
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(range.minimum, range.maximum);
    spin->setValue(field(m_initial));
    if (!unit.isEmpty())
        spin->setSuffix(QStringLiteral(" ") + unit);
    form->addRow(caption, spin);
    connect(spin, &QSpinBox::valueChanged, this, &COptionSheet::SetModified);
    m_readers.push_back([spin, field](EditOptionValues& v) { field(v) = spin->value(); });
}

void COptionSheet::AddCombo(QFormLayout* form, const char* name, const QString& caption, const QStringList& items,
                            int EditOptionValues::*member)
{
    auto* combo = new QComboBox(form->parentWidget());
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setCurrentIndex(m_initial.*member);
    form->addRow(caption, combo);
    connect(combo, &QComboBox::currentIndexChanged, this, &COptionSheet::SetModified);
    m_readers.push_back([combo, member](EditOptionValues& v) { v.*member = combo->currentIndex(); });
}

void COptionSheet::BuildGeneralPage()
{
    QFormLayout* page = AddPage(QStringLiteral("全般"));
    using V = EditOptionValues;
    AddCombo(page, "toolbarSizeIndex", QStringLiteral("ツールバーのボタンサイズ（変更後再起動が必要）(&T)："),
             {QStringLiteral("画面のDPI値に応じる"), QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大"),
              QStringLiteral("特大")},
             &V::toolbarSizeIndex);
    m_dpiHint = new QLabel(page->parentWidget());
    m_dpiHint->setObjectName(QStringLiteral("dpiHint"));
    page->addRow(QString(), m_dpiHint);
    connect(comboBox("toolbarSizeIndex"), &QComboBox::currentIndexChanged, this, [this] { UpdateDpiHint(); });
    UpdateDpiHint();
    AddCombo(page, "nPointDblClkMode", QStringLiteral("制御点ダブルクリック時の動作(&P)："),
             {QStringLiteral("何もしない"), QStringLiteral("端点ならコーナーポイント ⇔ スムーズポイント"),
              QStringLiteral("輪郭全体を選択"), QStringLiteral("内側の輪郭も含め全体を選択"),
              QStringLiteral("数値入力")},
             &V::nPointDblClkMode);
    AddCombo(page, "nContourDblClkMode", QStringLiteral("輪郭線ダブルクリック時の動作(&O)："),
             {QStringLiteral("何もしない"), QStringLiteral("輪郭全体を選択"),
              QStringLiteral("内側の輪郭も含め全体を選択")},
             &V::nContourDblClkMode);
    AddCheck(page, "bAutoOnRetouchRotate",
             QStringLiteral("制御点の複数選択で回転・斜体変形ボタンをONにする(&R)"), &V::bAutoOnRetouchRotate);
    AddCheck(page, "bPaletteToolContinue", QStringLiteral("ツールバーのボタン選択状態を維持する(&B)"),
             &V::bPaletteToolContinue);
    AddCheck(page, "bEnableDragContourLine", QStringLiteral("輪郭線をドラッグして編集できるようにする(&D)"),
             &V::bEnableDragContourLine);
    AddCheck(page, "bEnableClickSelectLine", QStringLiteral("クリックで輪郭線を選択する(&K)"),
             &V::bEnableClickSelectLine);
    AddCheck(page, "bEnableInternalClickSelRect",
             QStringLiteral("選択矩形内のクリックでドラッグできるようにする(&C)"), &V::bEnableInternalClickSelRect);
}

void COptionSheet::BuildGridPage()
{
    QFormLayout* page = AddPage(QStringLiteral("グリッド"));
    using V = EditOptionValues;
    AddCheck(page, "bSnapToGrid", QStringLiteral("グリッドへスナップ(&G)"), &V::bSnapToGrid);
    AddNumber(page, "nGridSize", QStringLiteral("ｸﾞﾘｯﾄﾞｻｲｽﾞ(&S)："), kGridSizeRange,
              [](V& v) -> int& { return v.nGridSize; });
    AddCheck(page, "bAdjustGrid", QStringLiteral("画面の表示倍率に応じてグリッドの表示間隔を調整する(&A)"),
             &V::bAdjustGrid);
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
    using V = EditOptionValues;
    QFormLayout* range = AddGroup(AddPage(QStringLiteral("データ範囲")), QStringLiteral("制御点の有効範囲"));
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

    QFormLayout* bodyPage = AddPage(QStringLiteral("実ボディ"));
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
             &V::bSaveRegBoundingBoxOffset);
}

void COptionSheet::BuildViewPage()
{
    QFormLayout* page = AddPage(QStringLiteral("表示"));
    using V = EditOptionValues;
    AddCheck(page, "bDrawCoordinateValue", QStringLiteral("[物差し]ツール時に制御点座標値を表示(&M)"),
             &V::bDrawCoordinateValue);
    AddCheck(page, "bDispSelectLineBold", QStringLiteral("選択されている輪郭線を太く表示する(&B)"),
             &V::bDispSelectLineBold);
    AddCheck(page, "bDispSelectPointBold", QStringLiteral("選択されている制御点を大きく表示する(&O)"),
             &V::bDispSelectPointBold);
    AddCheck(page, "bDispTmplFontWhenNoPoint",
             QStringLiteral("制御点がない場合、テンプレートフォントで灰色文字を表示する(&T)"),
             &V::bDispTmplFontWhenNoPoint);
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
    for (const size_t i : order) {
        auto* box = new QCheckBox(captions[i], defaults->parentWidget());
        box->setObjectName(QString::fromLatin1(kDisplayDefaults[i].name));
        box->setChecked(m_initial.displayDefaults[i] != 0);
        defaults->addRow(box);
        connect(box, &QCheckBox::toggled, this, &COptionSheet::SetModified);
        m_readers.push_back([box, i](V& v) { v.displayDefaults[i] = box->isChecked() ? 1 : 0; });
    }
}

EditOptionValues COptionSheet::Values() const
{
    EditOptionValues values = m_initial;
    for (const auto& read : m_readers)
        read(values);
    values.startPage = m_pages->currentIndex();
    return values;
}

void COptionSheet::SetModified()
{
    m_apply->setEnabled(true);
}

void COptionSheet::reject()
{
    QDialog::reject();
    if (QObject* frame = AfxGetMainWnd())
        PostKvMessage(frame, kOptionsCancelledMessage);
}

void COptionSheet::HandOver()
{
    m_apply->setEnabled(false);
    m_document.m_PendingOptions = Values();
    if (QObject* frame = AfxGetMainWnd())
        PostKvMessage(frame, kApplyOptionsMessage);
    else
        m_document.ApplyOptions();
}

void COptionSheet::Apply()
{
    if (!PassesOrTells(CheckPage(m_pages->currentIndex())))
        return;
    HandOver();
}

void COptionSheet::OnOK()
{
    if (!PassesOrTells(CheckPage(m_pages->currentIndex())))
        return;
    accept();
    HandOver();
}

int COptionSheet::DoModal()
{
    m_document.m_pOptionSheetWnd = this;
    if (ModalRunner<COptionSheet>::Installed())
        return ModalRunner<COptionSheet>::Run(*this, QDialog::Rejected);
    return exec();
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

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
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned kApplyOptionsMessage = WM_USER + 107;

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
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionSheet::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &COptionSheet::Apply);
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

QWidget* COptionSheet::AddPage(const QString& title)
{
    auto* page = new QWidget;
    page->setLayout(new QFormLayout);
    m_pages->addTab(page, title);
    return page;
}

void COptionSheet::AddCheck(QWidget* page, const char* name, const QString& caption, int EditOptionValues::*member)
{
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(m_initial.*member != 0);
    static_cast<QFormLayout*>(page->layout())->addRow(box);
    m_readers.push_back([box, member](EditOptionValues& v) { v.*member = box->isChecked() ? 1 : 0; });
}

void COptionSheet::AddNumber(QWidget* page, const char* name, const QString& caption, OptionRange range,
                             std::function<int&(EditOptionValues&)> field)
{
    auto* spin = new QSpinBox(page);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(range.minimum, range.maximum);
    spin->setValue(field(m_initial));
    static_cast<QFormLayout*>(page->layout())->addRow(caption, spin);
    m_readers.push_back([spin, field](EditOptionValues& v) { field(v) = spin->value(); });
}

void COptionSheet::AddCombo(QWidget* page, const char* name, const QString& caption, const QStringList& items,
                            int EditOptionValues::*member)
{
    auto* combo = new QComboBox(page);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setCurrentIndex(m_initial.*member);
    static_cast<QFormLayout*>(page->layout())->addRow(caption, combo);
    m_readers.push_back([combo, member](EditOptionValues& v) { v.*member = combo->currentIndex(); });
}

void COptionSheet::BuildGeneralPage()
{
    QWidget* page = AddPage(QStringLiteral("一般"));
    using V = EditOptionValues;
    AddCheck(page, "bEnableInternalClickSelRect",
             QStringLiteral("選択矩形内のクリックでドラッグできるようにする(&C)"), &V::bEnableInternalClickSelRect);
    AddCheck(page, "bPaletteToolContinue", QStringLiteral("ツールバーのボタン選択状態を維持する(&B)"),
             &V::bPaletteToolContinue);
    AddCheck(page, "bEnableDragContourLine", QStringLiteral("輪郭線をドラッグして編集できるようにする(&D)"),
             &V::bEnableDragContourLine);
    AddCheck(page, "bEnableClickSelectLine", QStringLiteral("クリックで輪郭線を選択する(&K)"),
             &V::bEnableClickSelectLine);
    AddCheck(page, "bAutoOnRetouchRotate",
             QStringLiteral("制御点の複数選択で回転・斜体変形ボタンをONにする(&R)"), &V::bAutoOnRetouchRotate);
    AddCombo(page, "nPointDblClkMode", QStringLiteral("制御点ダブルクリック時の動作(&P)："),
             {QStringLiteral("何もしない"), QStringLiteral("端点ならコーナーポイント ⇔ スムーズポイント"),
              QStringLiteral("輪郭全体を選択"), QStringLiteral("内側の輪郭も含め全体を選択"),
              QStringLiteral("数値入力")},
             &V::nPointDblClkMode);
    AddCombo(page, "nContourDblClkMode", QStringLiteral("輪郭線ダブルクリック時の動作(&O)："),
             {QStringLiteral("何もしない"), QStringLiteral("輪郭全体を選択"),
              QStringLiteral("内側の輪郭も含め全体を選択")},
             &V::nContourDblClkMode);
    AddCombo(page, "toolbarSizeIndex", QStringLiteral("ツールバーのボタンサイズ（変更後再起動が必要）(&T)："),
             {QStringLiteral("画面のDPI値に応じる"), QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大"),
              QStringLiteral("特大")},
             &V::toolbarSizeIndex);
    m_dpiHint = new QLabel(page);
    m_dpiHint->setObjectName(QStringLiteral("dpiHint"));
    static_cast<QFormLayout*>(page->layout())->addRow(QString(), m_dpiHint);
    connect(comboBox("toolbarSizeIndex"), &QComboBox::currentIndexChanged, this, [this] { UpdateDpiHint(); });
    UpdateDpiHint();
}

void COptionSheet::BuildGridPage()
{
    QWidget* page = AddPage(QStringLiteral("グリッド"));
    using V = EditOptionValues;
    AddCheck(page, "bSnapToGrid", QStringLiteral("グリッドへスナップ(&G)"), &V::bSnapToGrid);
    AddNumber(page, "nGridSize", QStringLiteral("ｸﾞﾘｯﾄﾞｻｲｽﾞ(&S)："), kGridSizeRange,
              [](V& v) -> int& { return v.nGridSize; });
    AddCheck(page, "bAdjustGrid", QStringLiteral("画面の表示倍率に応じてグリッドの表示間隔を調整する(&A)"),
             &V::bAdjustGrid);
    AddNumber(page, "nViewGridSizeMin", QStringLiteral("最小表示間隔(&D)："), kViewGridSizeMinRange,
              [](V& v) -> int& { return v.nViewGridSizeMin; });
    // The spacing only matters while the grid adapts to the zoom; it keeps its value.
    QCheckBox* adjust = checkBox("bAdjustGrid");
    QSpinBox* spacing = spinBox("nViewGridSizeMin");
    spacing->setEnabled(adjust->isChecked());
    connect(adjust, &QCheckBox::toggled, spacing, &QWidget::setEnabled);
}

void COptionSheet::BuildRangePages()
{
    using V = EditOptionValues;
    QWidget* range = AddPage(QStringLiteral("データ範囲"));
    const char* limitNames[] = {"pointLimitMinX", "pointLimitMaxX", "pointLimitMinY", "pointLimitMaxY"};
    const QString limitCaptions[] = {QStringLiteral("X最小値(&L)："), QStringLiteral("X最大値(&R)："),
                                     QStringLiteral("Y最小値(&B)："), QStringLiteral("Y最大値(&T)：")};
    for (size_t i = 0; i < 4; ++i)
        AddNumber(range, limitNames[i], limitCaptions[i], kCoordinateRange,
                  [i](V& v) -> int& { return v.pointLimit[i]; });
    QWidget* body = AddPage(QStringLiteral("実ボディ"));
    AddCheck(body, "bSaveRegBoundingBoxOffset", QStringLiteral("レジストリに保存する(&G)"),
             &V::bSaveRegBoundingBoxOffset);
    const char* offsetNames[] = {"offsetLeft", "offsetRight", "offsetTop", "offsetBottom"};
    const QString offsetCaptions[] = {QStringLiteral("左(&L)："), QStringLiteral("右(&R)："),
                                      QStringLiteral("上(&T)："), QStringLiteral("下(&B)：")};
    for (size_t i = 0; i < 4; ++i)
        AddNumber(body, offsetNames[i], offsetCaptions[i], kCoordinateRange,
                  [i](V& v) -> int& { return v.nBoundingBoxOffset[i]; });
}

void COptionSheet::BuildViewPage()
{
    QWidget* page = AddPage(QStringLiteral("表示"));
    using V = EditOptionValues;
    const QString captions[] = {
        QStringLiteral("塗りつぶしで表示(&F)"),       QStringLiteral("制御点番号を表示(&N)"),
        QStringLiteral("制御点を表示(&P)"),           QStringLiteral("制御点連結線を表示(&E)"),
        QStringLiteral("スケールを表示(&C)"),         QStringLiteral("グリッド線を表示(&G)"),
        QStringLiteral("テンプレートフォントを表示(&W)"), QStringLiteral("巻き方向矢印を表示(&R)"),
        QStringLiteral("外接四角形を表示(&J)"),
    };
    for (size_t i = 0; i < kDisplayDefaults.size(); ++i) {
        auto* box = new QCheckBox(captions[i], page);
        box->setObjectName(QString::fromLatin1(kDisplayDefaults[i].name));
        box->setChecked(m_initial.displayDefaults[i] != 0);
        static_cast<QFormLayout*>(page->layout())->addRow(box);
        m_readers.push_back([box, i](V& v) { v.displayDefaults[i] = box->isChecked() ? 1 : 0; });
    }
    AddCheck(page, "bDrawCoordinateValue", QStringLiteral("[物差し]ツール時に制御点座標値を表示(&M)"),
             &V::bDrawCoordinateValue);
    AddCheck(page, "bDispSelectLineBold", QStringLiteral("選択されている輪郭線を太く表示する(&B)"),
             &V::bDispSelectLineBold);
    AddCheck(page, "bDispSelectPointBold", QStringLiteral("選択されている制御点を大きく表示する(&O)"),
             &V::bDispSelectPointBold);
    AddCheck(page, "bDispTmplFontWhenNoPoint",
             QStringLiteral("制御点がない場合、テンプレートフォントで灰色文字を表示する(&T)"),
             &V::bDispTmplFontWhenNoPoint);
}

EditOptionValues COptionSheet::Values() const
{
    EditOptionValues values = m_initial;
    for (const auto& read : m_readers)
        read(values);
    return values;
}

void COptionSheet::HandOver()
{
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

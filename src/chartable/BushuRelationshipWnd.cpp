/*
 * Keeps the related-character grid in step with the document, the settings and the scroll
 * position. Update with create must run first: it stores the document, loads the settings, sets up
 * the fonts and places the window; later characters come through SetCharacter. BuildList fills the
 * groups inside m_layout, which also holds the cell sizes and scroll offsets that drawing and hit
 * testing share. After a change the layout is recalculated, SyncScrollBars brings the child
 * widgets into line and update() asks for a repaint. Switches are saved as they change, the
 * placement and draw order on closing.
 */
#include "chartable/BushuRelationshipWnd.h"

#include "chartable/BushuRelationshipDialogBar.h"
#include "chartable/BushuRelationshipSetupDlg.h"
#include "chartable/CharTableFonts.h"
#include "chartable/FontWindowActivation.h"

#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"
#include "platform/AskingFileDialog.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/CodeConversion.h"
#include "platform/FreeTypeFace.h"
#include "platform/MDIFrameWnd.h"
#include "platform/ModalRunner.h"
#include "platform/PopupMenus.h"
#include "platform/ScreenDpi.h"
#include "platform/ScreenPlacement.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

CBushuRelationshipWnd::CBushuRelationshipWnd() : QWidget(nullptr, Qt::Window)
{
    setWindowTitle(QStringLiteral("関連文字一覧"));
    SetWindowHelpContext(this, HelpContext::kRelatedChars);
    // Qt then does not erase the background before a paint, so pixels that the painting leaves out
    // keep their old content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_bar = new CBushuRelationshipDialogBar(this);
    // The window paints only the grid; the bar paints its own face.
    m_bar->setAutoFillBackground(true);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->hide();
    ConnectBar();
    AddMenuCommands();
    // The user's scrolling goes from the bar into the layout; SyncScrollBars carries it the other
    // way, with these signals blocked so that the two do not chase each other.
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_layout.m_nTopRow = value;
        update();
    });
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_layout.m_nLeftColumn = value;
        update();
    });
}

// Defined here because the header only forward-declares FreeTypeFace, and destroying the
// unique_ptr to it needs the complete type.
CBushuRelationshipWnd::~CBushuRelationshipWnd() = default;

void CBushuRelationshipWnd::ConnectBar()
{
    // The combo index is the draw order itself. Comparing it with the current order avoids
    // rebuilding the list when nothing changed, and m_bInitBar keeps Update's own setCurrentIndex
    // from starting a rebuild.
    connect(m_bar->m_order, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_bInitBar && (index == 1) != (m_settings.nDrawOrder == 1))
            SetCharacter(m_nCode, index == 1 ? 1 : 0);
        setFocus();
    });
    connect(m_bar->m_setup, &QPushButton::clicked, this, [this] { OnSetup(); });
    connect(m_bar->m_menuButton, &QPushButton::clicked, this, [this] { ShowMenu(); });
    connect(m_bar->m_newWindow, &QCheckBox::toggled, this, [this](bool on) {
        // The setting follows the box even while the bar is being filled; only a change made
        // afterwards is written to the store.
        m_settings.bNewWindow = on;
        if (!m_bInitBar)
            WriteBushuRelationshipValue(QStringLiteral("NewWindow"), on);
    });
    connect(m_bar->m_dispSample, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.bDispSample = on;
        // The layout has its own copy of this switch, and both must change together.
        m_layout.m_bDispSample = on;
        if (m_bInitBar)
            return;
        WriteBushuRelationshipValue(QStringLiteral("DispSample"), on);
        SyncScrollBars();
        update();
    });
}

// Without create only the character and its list change; document, settings, fonts and window
// position stay as they are. The int parameter is ignored.
bool CBushuRelationshipWnd::Update(bool create, uint32_t unicode, QWidget* mainFrame, int, CKivrelDoc* doc)
{
    if (!create) {
        m_nCode = unicode;
        BuildList();
        m_layout.CalcRows();
        // The old offsets belong to the previous character's list, so the new one starts at its
        // top left.
        m_layout.m_nTopRow = 0;
        m_layout.m_nLeftColumn = 0;
        SyncScrollBars();
        update();
        return true;
    }
    if (!mainFrame || !doc)
        return false;
    // The order matters from here: SetupFonts reads the document's ascent and descent and the
    // loaded sizes, and BuildList needs the document, the draw order and the created-only switch.
    m_pDoc = doc;
    m_pMainFrame = mainFrame;
    m_settings = LoadBushuRelationshipSettings();
    m_layout.m_bDispCode = m_settings.bDispCode;
    m_layout.m_bDispSample = m_settings.bDispSample;
    SetupFonts();
    m_nCode = unicode;
    BuildList();
    // A provisional count that matches the ten-cell width PutAtFirstPlace asks for; Relayout works
    // out the real one from the window's width.
    m_layout.m_nColumns = 10;
    m_layout.CalcRows();
    const QString name = doc->m_Names.fullName.japanese.isEmpty() ? doc->m_Names.fullName.english
                                                                   : doc->m_Names.fullName.japanese;
    setWindowTitle(name + QStringLiteral(" - 関連文字一覧"));
    // Setting the controls fires the same signals as a click. The flag stops the handlers from
    // writing the values just loaded back to the store or building the list again.
    m_bInitBar = true;
    m_bar->m_order->setCurrentIndex(m_settings.nDrawOrder);
    m_bar->m_newWindow->setChecked(m_settings.bNewWindow);
    m_bar->m_dispSample->setChecked(m_settings.bDispSample);
    m_bInitBar = false;
    // Needed before PutAtFirstPlace, whose height is this strip plus two rows of cells.
    m_layout.m_nGridTop = m_bar->sizeHint().height();
    PutAtFirstPlace(mainFrame);
    setWindowFlag(Qt::WindowStaysOnTopHint, m_settings.bTopMost);
    m_layout.m_nTopRow = 0;
    m_layout.m_nLeftColumn = 0;
    Relayout();
    return true;
}

void CBushuRelationshipWnd::PutAtFirstPlace(const QWidget* mainFrame)
{
    // Ten cells by two, near the corner of the main window's monitor (not of
    // the primary one) and fitted to it: large cells on a narrow monitor
    // must not leave the window's edge on none.
    const QSize size(m_layout.m_nGridLeft + 10 * m_layout.m_nCellWidth + m_vScroll->sizeHint().width(),
                     m_layout.m_nGridTop + 2 * m_layout.GetCellHeight());
    PlaceAtOwnersScreenCorner(*this, mainFrame, size, QPoint(20, 20));
}

void CBushuRelationshipWnd::ShowAtSavedPlacement()
{
    // With no saved placement, or with the empty rectangle that stands for an unusable one, the
    // window stays where Update put it.
    const auto placement = LoadBushuRelationshipPlacement();
    // A place on a monitor that is gone keeps the first place instead.
    if (placement && placement->normal.isValid())
        PlaceAtSavedPlace(*this, placement->normal, m_pMainFrame);
    // Maximising comes after the normal rectangle is set, so that restoring the window later
    // returns it to that place.
    if (placement && placement->maximized)
        showMaximized();
    else
        showNormal();
}

void CBushuRelationshipWnd::SetCharacter(uint32_t unicode, int drawOrder)
{
    // A new order is held only in m_settings at this point; closeEvent writes it to the store.
    if (drawOrder != -1)
        m_settings.nDrawOrder = drawOrder;
    Update(false, unicode, m_pMainFrame, 0);
}

// Derives the cell measurements from the three fonts and the sizes in m_settings. Call it again
// after a size change and follow it with Relayout, because the cell width decides how many columns
// fit.
void CBushuRelationshipWnd::SetupFonts()
{
    m_glyphFont = QFont(ResolveFontFamily(QStringLiteral("ＭＳ ゴシック")));
    m_glyphFont.setPixelSize(CScreenDpi::PointsToPixels(m_settings.nFontSize));
    const QFontMetrics glyph(m_glyphFont);
    // Leading can be negative in some fonts; clamping it keeps the line from becoming lower than
    // the font's own height.
    const int textHeight = glyph.height() + std::max(0, glyph.leading());
    m_layout.m_nGlyphHeight = textHeight + 2 * CScreenDpi::ScaleY(4);
    // Cells are as wide as the glyph part is high, which makes that part square.
    m_layout.m_nCellWidth = m_layout.m_nGlyphHeight;
    const int ascent = m_pDoc ? m_pDoc->m_Ascent : 0;
    const int descent = m_pDoc ? m_pDoc->m_Descent : 0;
    // Divides the text height in the proportion of the edited font's ascent to descent. With a
    // height of 48, ascent 880 and descent 120, the baseline is 48 * 880 / 1000 = 42 pixels down.
    // If the two add up to zero or less, as they do without a document, the system font's ascent
    // is used.
    m_nGlyphBaseline = ascent + descent > 0 ? textHeight * ascent / (ascent + descent) : glyph.ascent();
    m_sampleFont = QFont(ResolveFontFamily(QStringLiteral("ＭＳ 明朝")));
    m_sampleFont.setPixelSize(CScreenDpi::PointsToPixels(m_settings.nSampleSize));
    const QFontMetrics sample(m_sampleFont);
    m_layout.m_nSampleHeight = sample.height() + std::max(0, sample.leading());
    m_codeFont = QFont(ResolveFontFamily(QStringLiteral("ＭＳ ゴシック")));
    m_codeFont.setPixelSize(CScreenDpi::PointsToPixels(10));
    const QFontMetrics code(m_codeFont);
    // The code line gets 1.6 times its text height: 15 pixels become 24.
    m_layout.m_nCodeHeight = int((code.height() + std::max(0, code.leading())) * 1.6);
}

void CBushuRelationshipWnd::BuildList()
{
    if (!m_pDoc)
        return;
    // Replaces the groups with a list in the current order and filter. The row count is stale
    // afterwards, so callers follow with CalcRows, directly or through Relayout.
    m_layout.m_groups = BuildRelatedList(*m_pDoc, m_nCode, {m_settings.nDrawOrder, m_settings.bDispOnlyCreatedChar});
}

QSize CBushuRelationshipWnd::GridSize() const
{
    // The height still contains the bar's strip at the top, and it depends on whether the
    // horizontal scroll bar is visible at the moment of the call.
    return QSize(width() - m_vScroll->sizeHint().width(),
                 height() - (m_hScroll->isVisible() ? m_hScroll->sizeHint().height() : 0));
}

void CBushuRelationshipWnd::Relayout()
{
    // Columns come first, since the number of rows depends on how many cells fit side by side.
    m_layout.CalcColumns(GridSize().width());
    m_layout.CalcRows();
    SyncScrollBars();
    update();
}

void CBushuRelationshipWnd::SyncScrollBars()
{
    // Measured twice: the first pass decides whether the horizontal bar is needed, and showing or
    // hiding it changes the grid height, so the second pass measures what is really left.
    m_layout.UpdateScrollRanges(GridSize().width(), GridSize().height());
    m_hScroll->setVisible(m_layout.m_nVisibleColumns != 0);
    m_layout.UpdateScrollRanges(GridSize().width(), GridSize().height());
    // setRange clamps the value and would signal it. If the range shrank to 0..5 while the bar
    // stood at 20, the handler would overwrite m_nTopRow with 5 before setValue could pass on the
    // layout's own row.
    const QSignalBlocker blockV(m_vScroll);
    const QSignalBlocker blockH(m_hScroll);
    m_vScroll->setRange(0, m_layout.MaxTopRow());
    m_vScroll->setPageStep(std::max(1, m_layout.m_nVisibleRows));
    m_vScroll->setValue(m_layout.m_nTopRow);
    // The vertical bar is disabled rather than hidden, so the width left for the columns does not
    // change with the number of rows.
    m_vScroll->setEnabled(m_layout.m_nVisibleRows != 0);
    m_hScroll->setRange(0, m_layout.MaxLeftColumn());
    m_hScroll->setPageStep(std::max(1, m_layout.m_nVisibleColumns));
    m_hScroll->setValue(m_layout.m_nLeftColumn);
    const int barHeight = m_layout.m_nGridTop;
    m_bar->setGeometry(0, 0, width(), barHeight);
    const int scrollWidth = m_vScroll->sizeHint().width();
    const int scrollHeight = m_hScroll->isVisible() ? m_hScroll->sizeHint().height() : 0;
    m_vScroll->setGeometry(width() - scrollWidth, barHeight, scrollWidth, height() - barHeight - scrollHeight);
    m_hScroll->setGeometry(0, height() - scrollHeight, width() - scrollWidth, scrollHeight);
}

void CBushuRelationshipWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The buffer is sized in device pixels and then told its ratio, so painting can keep to
    // logical coordinates: an 800 x 600 window at ratio 1.5 gets a 1200 x 900 image. Both steps
    // are needed for sharp output at the right scale.
    m_backBuffer = QImage(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    m_backBuffer.setDevicePixelRatio(devicePixelRatioF());
    Relayout();
}

void CBushuRelationshipWnd::wheelEvent(QWheelEvent* event)
{
    // The layout handles the turn itself and the bars are then brought to its position. When it
    // reports nothing done, the event is ignored so that Qt can pass it on.
    if (m_layout.WheelStep(event->angleDelta().y())) {
        SyncScrollBars();
        update();
        event->accept();
        return;
    }
    event->ignore();
}

void CBushuRelationshipWnd::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() == Qt::LeftButton && m_settings.bSGClick)
        OpenCell(event->position().toPoint());
}

void CBushuRelationshipWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // With single-click opening the first click already opened the glyph.
    if (event->button() == Qt::LeftButton && !m_settings.bSGClick)
        OpenCell(event->position().toPoint());
}

void CBushuRelationshipWnd::OpenCell(QPoint point)
{
    uint32_t code = 0;
    int group = 0;
    // Clicks that land on no cell end here. The group number is filled in by CellAt but plays no
    // part in opening a glyph.
    if (!m_pDoc || !m_layout.CellAt(m_layout.HitTest(point), code, group))
        return;
    ActivateLastFontWindow(*m_pDoc);
    GlyphShowRequest request;
    request.bNewWindow = m_settings.bNewWindow ? 1 : 0;
    request.dwCode = code;
    // Codes in the list are Unicode whatever the draw order; Shift-JIS order changes only the
    // sequence.
    request.nCodeKind = CodeKind::Unicode;
    m_pDoc->ShowGlyph(request);
}

void CBushuRelationshipWnd::closeEvent(QCloseEvent* event)
{
    BushuRelationshipPlacement placement;
    placement.maximized = isMaximized();
    // geometry() of a maximised window is the enlarged one, so the rectangle to restore is taken
    // from normalGeometry() instead.
    placement.normal = isMaximized() ? normalGeometry() : geometry();
    SaveBushuRelationshipPlacement(placement);
    // Unlike the bar's other switches, the order is not written when it changes, so it is stored
    // here.
    WriteBushuRelationshipValue(QStringLiteral("DrawOrder"), m_settings.nDrawOrder);
    QWidget::closeEvent(event);
}

void CBushuRelationshipWnd::AddMenuCommands()
{
    enum : unsigned { OnlyCreated = 33116, ShowCode = 33117, SaveAsText = 33166, Help = 57670 };
    OnCommand(OnlyCreated, [this] { OnToggleOnlyCreated(); });
    // The update handlers read m_settings when asked, so the check marks follow changes made by
    // the settings dialog too.
    OnUpdateCommandUI(OnlyCreated, [this](CCmdUI* ui) { ui->SetCheck(m_settings.bDispOnlyCreatedChar); });
    OnCommand(ShowCode, [this] { OnToggleCode(); });
    OnUpdateCommandUI(ShowCode, [this](CCmdUI* ui) { ui->SetCheck(m_settings.bDispCode); });
    OnCommand(SaveAsText, [this] { OnSaveAsText(); });
    OnCommand(Help, [] { ShowHelp(HelpContext::kRelatedChars); });
}

void CBushuRelationshipWnd::ShowMenu()
{
    constexpr unsigned kRelatedCharsMenu = 363;
    // The window is both command target and parent; the unique_ptr deletes the menu as soon as
    // exec returns, so menus do not pile up under the window.
    std::unique_ptr<QMenu> menu(CreatePopupMenu(kRelatedCharsMenu, *this, this));
    menu->exec(m_bar->m_menuButton->mapToGlobal(m_bar->m_menuButton->rect().bottomLeft()));
}

void CBushuRelationshipWnd::OnToggleCode()
{
    // Which characters are listed does not depend on this switch, so the list and the scroll
    // position are kept.
    m_settings.bDispCode = !m_settings.bDispCode;
    m_layout.m_bDispCode = m_settings.bDispCode;
    WriteBushuRelationshipValue(QStringLiteral("DispCode"), m_settings.bDispCode);
    SyncScrollBars();
    update();
}

void CBushuRelationshipWnd::OnToggleOnlyCreated()
{
    m_settings.bDispOnlyCreatedChar = !m_settings.bDispOnlyCreatedChar;
    WriteBushuRelationshipValue(QStringLiteral("DispOnlyCreatedChar"), m_settings.bDispOnlyCreatedChar);
    // This switch filters the list itself, so the list is rebuilt, the rows counted again and the
    // view returned to the start.
    BuildList();
    m_layout.CalcRows();
    m_layout.m_nTopRow = 0;
    m_layout.m_nLeftColumn = 0;
    SyncScrollBars();
    update();
}

void CBushuRelationshipWnd::OnSetup()
{
    CBushuRelationshipSetupDlg dialog(m_settings, this);
    // An installed runner answers in place of the dialog's own modal loop.
    const int answer = ModalRunner<CBushuRelationshipSetupDlg>::Installed()
        ? ModalRunner<CBushuRelationshipSetupDlg>::Run(dialog, QDialog::Rejected)
        : dialog.exec();
    if (answer != QDialog::Accepted)
        return;
    // Compared before m_settings is overwritten, as the old value is gone after the next line.
    const bool createdChanged = dialog.Values().bDispOnlyCreatedChar != m_settings.bDispOnlyCreatedChar;
    m_settings = dialog.Values();
    m_layout.m_bDispCode = m_settings.bDispCode;
    SetupFonts();
    if (createdChanged) {
        // Written separately because SaveBushuRelationshipDialogSettings does not store this key.
        WriteBushuRelationshipValue(QStringLiteral("DispOnlyCreatedChar"), m_settings.bDispOnlyCreatedChar);
        BuildList();
        m_layout.m_nTopRow = 0;
        m_layout.m_nLeftColumn = 0;
    }
    SaveBushuRelationshipDialogSettings(m_settings);
    // Changing a window flag makes Qt hide the window, so visibility is noted beforehand and a
    // window that was open is shown again.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_settings.bTopMost);
    if (visible)
        show();
    // Takes in the new cell size and, if the list was rebuilt, its new number of rows.
    Relayout();
}

void CBushuRelationshipWnd::OnSaveAsText()
{
    AskingFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("すべてのファイル (*)")});
    const int answer = ModalRunner<QFileDialog>::Installed() ? ModalRunner<QFileDialog>::Run(dialog, QDialog::Rejected)
                                                             : dialog.exec();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Saves the groups as the grid holds them, in the current order and with the created-only
    // filter applied.
    SaveRelatedListText(dialog.selectedFiles().constFirst(), m_layout.m_groups);
}

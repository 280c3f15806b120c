/*
 * Builds the window around one bitmap view and keeps its bars in step with that view.
 * OnCreateClient nests a QMainWindow in the frame, creates the bars inside it and only then makes
 * the view active, because the later wiring looks the view up through bitmapView. Clicks go
 * through RunCommand along the frame's command route, and UpdateBarControls then asks the same
 * route which controls are enabled or checked. Zoom and font choices go straight to the view,
 * which reports back through callbacks. Object names and action data carry the command ids, so
 * both must stay numeric.
 */
#include "app/ChildFrameBmp.h"

#include "app/BitmapFramePlacement.h"
#include "app/DpiKinds.h"
#include "app/MainFrame.h"
#include "app/SubitemToolBar.h"
#include "bitmap/FontBitmapDoc.h"
#include "bitmap/FontBitmapView.h"
#include "bitmap/ImpBmpToolBarSubitem.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/WinApp.h"

#include <QAction>
#include <QLineEdit>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolBar>

#include <cmath>

namespace {

// The position of an entry in the table below matters as well as its id: it also selects the
// picture in DrawToolIcon. The names are UTF-8 and go through QString::fromUtf8.
struct ToolButton {
    unsigned command;
    const char* name;
};

// The retouch tools of the bitmap view, in button order.
constexpr ToolButton kBitmapTools[] = {
    {32939, "自由選択"}, {32940, "選択"},   {32941, "消しゴム"}, {32942, "塗りつぶし"}, {32943, "ペン"},
    {32944, "ブラシ"},   {32945, "直線"},   {32946, "曲線"},     {32947, "四角形"},     {32948, "多角形"},
    {32949, "楕円"},     {32950, "テキスト"}, {32951, "拡大と縮小"},
};

// The position in this list is the entry number exchanged with the view, through OnZoomSelChange
// one way and m_onZoomEntryShown the other, so reordering the texts changes what a choice means.
const char* const kZoomItems[] = {"4 倍", "3 倍", "2 倍", "等倍", "1/2 倍", "1/3 倍", "1/4 倍"};
// Counted from 0, so 3 is 等倍, the unscaled size.
constexpr int kInitialZoomItem = 3;

// The tool's picture, drawn on a 16-unit grid scaled to the button size.
QIcon DrawToolIcon(size_t tool, int pixels)
{
    QPixmap pixmap(pixels, pixels);
    // A new pixmap has undefined pixels; without the fill they would show around the drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 24 pixels the factor is 1.5, so a point at 14 on the grid lands at pixel 21. Pen widths
    // grow with it.
    painter.scale(pixels / 16.0, pixels / 16.0);
    painter.setPen(QPen(Qt::black, 1.2));
    // The number is the tool's position in kBitmapTools, not its command id. A tool inserted in
    // the table needs its case moved here too; the last one, position 12, takes the default branch
    // and gets the magnifier.
    switch (tool) {
    case 0: painter.setPen(QPen(Qt::black, 1, Qt::DotLine)); painter.drawEllipse(QRectF(2, 3, 12, 10)); break;
    case 1: painter.setPen(QPen(Qt::black, 1, Qt::DashLine)); painter.drawRect(QRectF(2.5, 2.5, 11, 11)); break;
    case 2: painter.setBrush(Qt::white); painter.drawRect(QRectF(3, 5, 10, 6)); break;
    case 3: painter.setBrush(Qt::black); painter.drawPolygon(QPolygonF({{3, 9}, {8, 4}, {13, 9}, {8, 14}})); break;
    case 4: painter.drawLine(QPointF(3, 13), QPointF(13, 3)); break;
    case 5: painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap)); painter.drawLine(QPointF(4, 12), QPointF(12, 4)); break;
    case 6: painter.drawLine(QPointF(2, 14), QPointF(14, 2)); break;
    case 7: {
        QPainterPath curve(QPointF(2, 12));
        curve.cubicTo(QPointF(5, 0), QPointF(10, 16), QPointF(14, 4));
        painter.drawPath(curve);
        break;
    }
    case 8: painter.drawRect(QRectF(2.5, 4.5, 11, 7)); break;
    case 9: painter.drawPolygon(QPolygonF({{2, 12}, {5, 3}, {13, 5}, {11, 13}})); break;
    case 10: painter.drawEllipse(QRectF(2, 4, 12, 8)); break;
    case 11: {
        QFont font = painter.font();
        // The size is in grid units, since the painter is already scaled: the letter takes 12 of
        // the 16 units at every button size.
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    default:
        painter.drawEllipse(QRectF(2, 2, 8, 8));
        painter.drawLine(QPointF(9, 9), QPointF(14, 14));
        break;
    }
    return QIcon(pixmap);
}

// Null when there is no main window or it is of another class, so callers have to test the result.
CMainFrame* bitmapFrameMainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

} // namespace

CChildFrameBmp::CChildFrameBmp(QWidget* parent) : CTabbedChildFrame(parent)
{
    SetWindowHelpContext(this, HelpContext::kBitmapWindow);
    const CMDIFrameWnd* main = AfxGetMainWnd();
    // The client area is laid out only once the main window shows.
    const QSize area = !main ? QSize(1024, 720) : main->isVisible() ? main->mdiArea()->size() : main->size();
    // The second argument is three quarters of the area: without a main window 1024 x 720 gives
    // 768 x 540. The shared placement goes in first, so a size recorded by resizeEvent can reach
    // the next bitmap frame.
    resize(BitmapFrameOpeningSize(SharedBitmapFramePlacement(), area * 3 / 4, area));
}

// The font bar is a child of the frame and is deleted by the base class destructor, when the
// members used by the connected lambdas are already gone. The search is recursive, so it also
// reaches the line edit inside the size box.
CChildFrameBmp::~CChildFrameBmp()
{
    // A font box holding the focus reports its edit finished as it goes:
    // that must not reach the frame, half taken down by then.
    if (m_fontToolBar)
        for (QObject* box : m_fontToolBar->findChildren<QObject*>())
            QObject::disconnect(box, nullptr, this, nullptr);
}

// The order of steps counts: the bars take m_dockHost as their parent, and the view has to be
// active before bitmapView can find it for the callbacks and the font boxes.
void CChildFrameBmp::OnCreateClient(CView* view)
{
    const CMainFrame* main = bitmapFrameMainFrame();
    const int buttonPixels = ButtonPixelSize(main ? main->bars().kinds.buttonSizeKind : 0);
    // The tool bars dock inside the frame, so the frame hosts a window of its own.
    m_dockHost = new QMainWindow(this);
    // A QMainWindow is a top-level window by default; the plain widget flag lets it sit inside the
    // frame.
    m_dockHost->setWindowFlags(Qt::Widget);
    m_dockHost->setCentralWidget(view);
    m_dialogBar = CreateDialogBar();
    // The menu slot puts the bar above the tool bar areas and across the full width.
    m_dockHost->setMenuWidget(m_dialogBar);
    m_bitmapToolBar = CreateBitmapToolBar(buttonPixels);
    m_dockHost->addToolBar(Qt::LeftToolBarArea, m_bitmapToolBar);
    m_fontToolBar = CreateFontToolBar();
    setWidget(m_dockHost);
    SetActiveView(view);
    if (CFontBitmapView* bitmap = bitmapView()) {
        // Setting the index does not emit activated, so the zoom shown here is not sent back to
        // the view as a new choice.
        bitmap->m_onZoomEntryShown = [this](int entry) { m_zoomCombo->setCurrentIndex(entry); };
        bitmap->m_onOptionsChanged = [this] {
            UpdateBarControls();
            m_toolStrip->update();
        };
        m_toolStrip->SetView(bitmap);
    }
    ConnectFontBoxes();
    UpdateBarControls();
}

// Null until a view is active, and also when the active view is of another class.
CFontBitmapView* CChildFrameBmp::bitmapView() const
{
    return qobject_cast<CFontBitmapView*>(GetActiveView());
}

void CChildFrameBmp::UpdateBarControls()
{
    // The idle round may call this before OnCreateClient has built the bars.
    if (!m_dialogBar)
        return;
    for (QPushButton* button : m_dialogBar->findChildren<QPushButton*>()) {
        // The button's object name is its command id in decimal, as CreateDialogBar set it.
        CCmdUI ui(button->objectName().toUInt());
        const bool handled = OnCmdMsg(ui.id(), CmdCode::UpdateUI, &ui);
        // A handler that called Enable decides. Otherwise the button is enabled if the update was
        // handled or if anything on the route handles the command itself, so a command without an
        // update handler stays usable.
        button->setEnabled(ui.enableChanged() ? ui.enabled() : handled || OnCmdMsg(ui.id(), CmdCode::QueryHandler, nullptr));
    }
    for (QAction* action : m_bitmapToolBar->toolActions())
        CCmdUI::UpdateAction(*action, *this);
    // Qt toggles a checkable button on its own; the view's flags decide.
    if (m_fontToolBar)
        for (QAction* action : m_fontToolBar->actions())
            CCmdUI::UpdateAction(*action, *this);
}

void CChildFrameBmp::closeEvent(QCloseEvent* event)
{
    const auto* doc = qobject_cast<const CFontBitmapDoc*>(GetActiveDocument());
    // Ignoring the event and returning before the base class refuses the close, so the view and
    // document stay alive while the trace runs.
    if (doc && doc->m_bTracing) {
        event->ignore();
        return;
    }
    CTabbedChildFrame::closeEvent(event);
}

QWidget* CChildFrameBmp::CreateDialogBar()
{
    auto* bar = new QWidget(m_dockHost);
    bar->setObjectName(QString::number(kDialogBarId));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    m_zoomCombo = new QComboBox(bar);
    m_zoomCombo->setObjectName(QString::number(ZoomCombo));
    for (const char* item : kZoomItems)
        m_zoomCombo->addItem(QString::fromUtf8(item));
    m_zoomCombo->setCurrentIndex(kInitialZoomItem);
    // The activated signal comes from the user's choice only, not from setCurrentIndex. Without a
    // bitmap view the choice goes along the command route as an ordinary command.
    connect(m_zoomCombo, &QComboBox::activated, this, [this](int entry) {
        if (CFontBitmapView* view = bitmapView())
            view->OnZoomSelChange(entry);
        else
            RunCommand(ZoomCombo);
    });
    layout->addWidget(m_zoomCombo);
    const std::pair<unsigned, const char*> buttons[] = {{OkButton, "OK"},
                                                        {CancelButton, "キャンセル"},
                                                        {TraceButton, "輪郭ﾄﾚｰｽ"},
                                                        {EditBitmapButton, "ﾋﾞｯﾄﾏｯﾌﾟ編集"},
                                                        {OptionsButton, "ｵﾌﾟｼｮﾝ..."}};
    for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(text), bar);
        button->setObjectName(QString::number(id));
        // The init capture copies the id; a structured binding cannot be captured by plain name
        // before C++20.
        connect(button, &QPushButton::clicked, this, [this, id = id] { RunCommand(id); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return bar;
}

CSubitemToolBar* CChildFrameBmp::CreateBitmapToolBar(int buttonPixels)
{
    auto* bar = new CSubitemToolBar(kBitmapToolBarId, m_dockHost);
    bar->setAllowedAreas(Qt::LeftToolBarArea);
    bar->setFloatable(false);
    bar->SetButtonIconSize(QSize(buttonPixels, buttonPixels));
    for (size_t i = 0; i < std::size(kBitmapTools); ++i) {
        const ToolButton& tool = kBitmapTools[i];
        QAction* action = bar->AddTool(DrawToolIcon(i, buttonPixels), QString::fromUtf8(tool.name), tool.command);
        connect(action, &QAction::triggered, this, [this, id = tool.command] { RunCommand(id); });
    }
    // The strip is still without a view here; OnCreateClient hands it one once the view is active.
    m_toolStrip = bar->strip();
    return bar;
}

QToolBar* CChildFrameBmp::CreateFontToolBar()
{
    // It never docks: a small tool window that the text tool shows and hides.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QString::number(kFontToolBarId));
    // The window flags turn the child into a window of its own, which can lie outside the frame
    // while the frame still owns it.
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_fontNameBox = new QFontComboBox(bar);
    m_fontNameBox->setObjectName(QStringLiteral("33133"));
    m_fontNameBox->setToolTip(QStringLiteral("フォント"));
    bar->addWidget(m_fontNameBox);
    auto* size = new QComboBox(bar);
    size->setObjectName(QStringLiteral("33134"));
    m_fontSizeBox = size;
    size->setEditable(true);
    // A typed size is used but not added to the list, which holds just the sizes offered for the
    // face.
    size->setInsertPolicy(QComboBox::NoInsert);
    // A typed size is the size: the box would otherwise finish a typed 2 into 20.
    size->setCompleter(nullptr);
    size->setToolTip(QStringLiteral("フォントのサイズ"));
    bar->addWidget(size);
    const std::pair<unsigned, const char*> styles[] = {{32956, "太字"}, {32957, "斜体"}, {32958, "下線"}};
    for (const auto& [id, text] : styles) {
        QAction* action = bar->addAction(QString::fromUtf8(text));
        action->setToolTip(QString::fromUtf8(text));
        action->setData(id);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id = id] { RunCommand(id); });
    }
    bar->hide();
    return bar;
}

void CChildFrameBmp::ShowToolPane(int flag)
{
    if (!m_fontToolBar)
        return;
    if (flag == 0) {
        m_fontToolBar->hide();
        return;
    }
    // The point is 10 pixels in and 60 above the top left corner of the frame's contents, so the
    // bar floats over what lies above them. The frame itself serves when it has no inner widget.
    const QPoint topLeft = widget() ? widget()->mapToGlobal(QPoint(10, -60)) : mapToGlobal(QPoint(10, -60));
    // Font and button states are brought up to date while the bar is still hidden, so it does not
    // appear with old values.
    ShowViewFont();
    UpdateBarControls();
    m_fontToolBar->move(topLeft);
    m_fontToolBar->show();
}

void CChildFrameBmp::RunCommand(unsigned id)
{
    // The bitmap view takes the bar's commands first, as with menu commands.
    OnCmdMsg(id, CmdCode::Command, nullptr);
    // Runs whether or not the command was handled: Qt has already flipped a checkable button by
    // now, and this puts back the state the handlers report.
    UpdateBarControls();
}

void CChildFrameBmp::resizeEvent(QResizeEvent* event)
{
    CTabbedChildFrame::resizeEvent(event);
    // Only the normal size of a frame already shown is recorded. Sizes from the layout before the
    // first show, or from maximising and minimising, would otherwise become the opening size of
    // later frames.
    if (!WasShown() || !isVisible() || isMaximized() || isMinimized())
        return;
    BitmapFramePlacement& placement = SharedBitmapFramePlacement();
    placement.width = uint32_t(frameGeometry().width());
    placement.height = uint32_t(frameGeometry().height());
}

// Needs the active view and the font bar, so OnCreateClient calls it after both exist. The lambdas
// look the view up again each time instead of keeping the pointer.
void CChildFrameBmp::ConnectFontBoxes()
{
    CFontBitmapView* view = bitmapView();
    if (!view || !m_fontNameBox)
        return;
    view->m_onShowToolPane = [this](int flag) { ShowToolPane(flag); };
    connect(m_fontNameBox, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        if (CFontBitmapView* shown = bitmapView())
            shown->OnFontNameChange(font.family());
        // A new face can bring another size list, so the boxes are filled again from the view.
        ShowViewFont();
    });
    auto sizeChosen = [this] {
        bool ok = false;
        const double points = m_fontSizeBox->currentText().trimmed().toDouble(&ok);
        CFontBitmapView* shown = bitmapView();
        // Text that is not a number, zero, negative values and 10000 or more are ignored. The view
        // gets twentieths of a point: 10.5 becomes 210.
        if (ok && points > 0 && points < 10000 && shown)
            shown->OnFontSizeChange(int(std::lround(points * 20)));
    };
    connect(m_fontSizeBox, &QComboBox::textActivated, this, sizeChosen);
    ShowViewFont();
    // Textactivated covers a size picked from the list; this covers one typed and left with Enter
    // or by moving the focus away.
    connect(m_fontSizeBox->lineEdit(), &QLineEdit::editingFinished, this, sizeChosen);
}

void CChildFrameBmp::ShowViewFont()
{
    const CFontBitmapView* view = bitmapView();
    if (!view || !m_fontNameBox)
        return;
    const auto [face, points] = view->GetTextFont();
    // Without the blockers, setting the face would emit currentFontChanged, which hands the face
    // to the view and calls this method again.
    const QSignalBlocker quietName(m_fontNameBox);
    const QSignalBlocker quietSize(m_fontSizeBox);
    // A box with the focus is left alone, so the user's typing is not overwritten.
    if (!m_fontNameBox->hasFocus())
        m_fontNameBox->setCurrentFont(QFont(face));
    // Leaving here also keeps m_sizeListFace at the old face, so the list is still rebuilt by the
    // first call after the focus has gone.
    if (m_fontSizeBox->hasFocus())
        return;
    // The size list belongs to the face: a bitmap face offers its own sizes.
    if (face != m_sizeListFace) {
        m_fontSizeBox->clear();
        for (const int size : TextFontSizes(face))
            m_fontSizeBox->addItem(QString::number(size));
        m_sizeListFace = face;
    }
    // The box is editable, so a size that is missing from the list is shown as well.
    m_fontSizeBox->setCurrentText(QString::number(points));
}

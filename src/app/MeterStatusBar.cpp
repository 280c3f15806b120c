/*
 * Builds the status bar's four panes, switches them between normal and progress layout, and turns
 * slider input into zoom requests. The view reports its zoom through SetZoomPercent, which updates
 * button and slider; the user's moves go the other way, through zoomToPosition and the
 * zoomSliderMoved signal. Both directions share the units per em and the last percentage, and do
 * nothing while the em is 0.
 */
#include "app/MeterStatusBar.h"

#include "app/ZoomControls.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>

namespace {

// Pane widths at 96 DPI, which are Qt's device-independent pixels.
constexpr int kMessagePaneWidth = 200;
constexpr int kMessagePaneWidthInProgress = 150;
constexpr int kZoomPaneWidth = 300;
constexpr int kCoordinatePaneWidth = 50;

// The second percent sign has no digit after it, so arg() leaves it as text: 75 gives "75%".
QString percentText(int percent)
{
    return QStringLiteral("%1%").arg(percent);
}

// The indicator number is also the id of the label's text in the string table.
QLabel* makePaneLabel(unsigned indicator, QWidget* parent)
{
    auto* label = new QLabel(LoadKvString(indicator), parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

CMeterStatusBar::CMeterStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("MeterStatusBar"));
    setProperty("barId", 0xE801);
    createPanes();
    createZoomPane();
}

// Permanent widgets stand at the right in the order they are added, so the order of these calls
// gives the pane indices 1 to 3.
void CMeterStatusBar::createPanes()
{
    m_messagePane = new QLabel(this);
    m_messagePane->setMinimumWidth(kMessagePaneWidth);
    addWidget(m_messagePane, 1);

    m_zoomPane = new QWidget(this);
    m_zoomPane->setFixedWidth(kZoomPaneWidth);
    addPermanentWidget(m_zoomPane);

    m_xPane = makePaneLabel(kIndicators[2], this);
    m_xPane->setFixedWidth(kCoordinatePaneWidth);
    addPermanentWidget(m_xPane);

    // The last pane holds the progress bar of long jobs over its label.
    m_lastPane = new QWidget(this);
    // Label and progress bar share one place, and the stack shows one of them at a time.
    m_lastPaneStack = new QStackedLayout(m_lastPane);
    m_lastPaneStack->setContentsMargins(0, 0, 0, 0);
    m_yLabel = makePaneLabel(kIndicators[3], m_lastPane);
    m_progress = new QProgressBar(m_lastPane);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_lastPaneStack->addWidget(m_yLabel);
    m_lastPaneStack->addWidget(m_progress);
    m_lastPaneStack->setCurrentWidget(m_yLabel);
    m_lastPane->setFixedWidth(kCoordinatePaneWidth);
    addPermanentWidget(m_lastPane);
}

void CMeterStatusBar::createZoomPane()
{
    auto* layout = new QHBoxLayout(m_zoomPane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_zoomSlider = new QSlider(Qt::Horizontal, m_zoomPane);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    m_zoomSlider->setRange(0, kZoomSliderMax);
    m_zoomSlider->setTickPosition(QSlider::NoTicks);
    layout->addWidget(m_zoomSlider, 1);

    QFont font = QApplication::font();
    font.setPointSize(9);
    m_zoomButton = new QPushButton(QStringLiteral("    %"), m_zoomPane);
    m_zoomButton->setObjectName(QStringLiteral("zoomButton"));
    m_zoomButton->setFlat(true);
    m_zoomButton->setFocusPolicy(Qt::NoFocus);
    m_zoomButton->setFont(font);
    // The button takes the right-hand part of the pane, three times its height.
    m_zoomButton->setFixedWidth(3 * m_zoomButton->sizeHint().height());
    layout->addWidget(m_zoomButton);

    m_zoomMenuAction = new QAction(this);
    m_zoomMenuAction->setData(kZoomButtonCommand);
    connect(m_zoomButton, &QPushButton::clicked, m_zoomMenuAction, &QAction::trigger);
    // Listens to actionTriggered, not valueChanged: setValue() in SetZoomPercent does not raise
    // it, so a zoom reported by the view is not sent back as a user's move.
    connect(m_zoomSlider, &QSlider::actionTriggered, this, &CMeterStatusBar::onSliderAction);
    connect(m_zoomSlider, &QSlider::sliderReleased, this, &CMeterStatusBar::onSliderReleased);
}

QWidget* CMeterStatusBar::pane(int index) const
{
    switch (index) {
    case 0: return m_messagePane;
    case 1: return m_zoomPane;
    case 2: return m_xPane;
    case 3: return m_lastPane;
    default: return nullptr;
    }
}

// The zoom pane, index 1, holds controls and has no text. Index 3 means the label, even while the
// progress bar covers it.
QString CMeterStatusBar::paneText(int index) const
{
    switch (index) {
    case 0: return m_messagePane->text();
    case 2: return m_xPane->text();
    case 3: return m_yLabel->text();
    default: return {};
    }
}

void CMeterStatusBar::setPaneText(int index, const QString& text)
{
    switch (index) {
    case 0: m_messagePane->setText(text); break;
    case 2: m_xPane->setText(text); break;
    case 3: m_yLabel->setText(text); break;
    default: break;
    }
}

// Apart from the message pane, only the last pane may be passed: another permanent pane would come
// back to the right of it and change the order.
void CMeterStatusBar::setPaneStretching(QWidget* pane, bool stretching, int width)
{
    // The bar fixes a pane's stretch when it is added, so the pane is added again.
    removeWidget(pane);
    if (stretching) {
        pane->setMinimumWidth(width);
        // Lifts the maximum that an earlier setFixedWidth() left, without which the pane could not
        // stretch.
        pane->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        pane->setFixedWidth(width);
    }
    const int stretch = stretching ? 1 : 0;
    if (pane == m_messagePane)
        insertWidget(0, pane, stretch);
    else
        addPermanentWidget(pane, stretch);
    // removeWidget() hides the widget, and adding it again does not show it.
    pane->show();
}

// Starting a job fixes the message pane, hides the zoom and X panes and stretches the last one;
// ending it undoes each of these. The text is handled apart from the mode, and a null one leaves
// the message as it is.
void CMeterStatusBar::SetProgressMode(int mode, int percent, const QString* text)
{
    if (mode == -1) {
        ShowProgress(false);
        setPaneStretching(m_messagePane, true, kMessagePaneWidth);
        m_zoomPane->setFixedWidth(kZoomPaneWidth);
        m_zoomPane->show();
        m_xPane->setFixedWidth(kCoordinatePaneWidth);
        m_xPane->show();
        setPaneStretching(m_lastPane, false, kCoordinatePaneWidth);
    } else if (mode == 0) {
        setPaneStretching(m_messagePane, false, kMessagePaneWidthInProgress);
        m_zoomPane->hide();
        m_xPane->hide();
        // The progress takes the room the hidden panes leave by stretching
        // into it: a minimum as wide as that room would make the main window
        // grow by the panes' widths with every job.
        setPaneStretching(m_lastPane, true, kCoordinatePaneWidth);
        ShowProgress(true);
    } else if (mode == 1) {
        m_progress->setValue(std::clamp(percent, 0, 100));
    }
    if (text)
        m_messagePane->setText(*text);
}

// Changes only what the last pane shows; the widths belong to SetProgressMode.
void CMeterStatusBar::ShowProgress(bool show)
{
    m_progressShown = show;
    m_lastPaneStack->setCurrentWidget(show ? static_cast<QWidget*>(m_progress) : m_yLabel);
}

// An unchanged percentage is skipped. setFontUnitsPerEm puts the remembered one back to 0, so a
// new font's first zoom is shown even if it equals the old font's.
void CMeterStatusBar::SetZoomPercent(int percent)
{
    if (m_em <= 0 || percent == m_lastZoomPercent)
        return;
    m_lastZoomPercent = percent;
    m_zoomButton->setText(percentText(percent));
    m_zoomSlider->setValue(ZoomPercentToSliderPosition(percent, m_em));
}

QPoint CMeterStatusBar::GetZoomMenuPoint() const
{
    return m_zoomButton->mapToGlobal(m_zoomButton->rect().bottomLeft());
}

void CMeterStatusBar::onSliderAction(int action)
{
    const bool pageStep = action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub;
    const bool dragging = action == QAbstractSlider::SliderMove && m_zoomSlider->isSliderDown();
    // Reads sliderPosition(), since Qt has already moved it when actionTriggered arrives, while
    // value() still holds the old position.
    zoomToPosition(m_zoomSlider->sliderPosition(), pageStep, false);
    // Clicks on the groove and keys make one whole step each; a drag ends on release.
    if (!dragging)
        zoomToPosition(m_zoomSlider->sliderPosition(), pageStep, true);
}

void CMeterStatusBar::onSliderReleased()
{
    zoomToPosition(m_zoomSlider->sliderPosition(), false, true);
}

void CMeterStatusBar::zoomToPosition(int position, bool pageStep, bool endScroll)
{
    if (m_em <= 0)
        return;
    const int percent = ZoomSliderPositionToPercent(position, m_em);
    m_zoomButton->setText(percentText(percent));
    // Zero means no move is under way, so the base is set once and holds until the end. A drag
    // whose first position gives 80% keeps 0.8 throughout. A page step from 100% to 150% starts
    // from the percentage before it, so both its signals carry 1.0.
    if (m_dragBaseScale == 0)
        m_dragBaseScale = (pageStep ? m_lastZoomPercent : percent) / 100.0;
    emit zoomSliderMoved(percent, endScroll, m_dragBaseScale);
    if (endScroll)
        m_dragBaseScale = 0;
    // Stored last, because the base of a page step above needs the previous percentage.
    m_lastZoomPercent = percent;
}

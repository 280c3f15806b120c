#include "app/SetThickPenWnd.h"

#include "platform/ScreenPlacement.h"
#include "platform/Settings.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

const QString kThickPenSection = QStringLiteral("SetThickPenWnd");
constexpr QPoint kDefaultPos(50, 260);
constexpr QSize kClientSize(110, 30);

} // namespace

CSetThickPenWnd::CSetThickPenWnd() : QWidget(nullptr, Qt::Tool) {}

CSetThickPenWnd::~CSetThickPenWnd()
{
    OnDestroy();
}

bool CSetThickPenWnd::LoadWindowPos(QPoint* pos)
{
    QString text;
    if (!ReadSettingString(kThickPenSection, QStringLiteral("WindowPos"), text))
        return false;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool okX = false, okY = false;
    const int x = parts[0].trimmed().toInt(&okX), y = parts[1].trimmed().toInt(&okY);
    if (!okX || !okY)
        return false;
    *pos = QPoint(x, y);
    return true;
}

void CSetThickPenWnd::SaveWindowPos(int x, int y)
{
    WriteSettingString(kThickPenSection, QStringLiteral("WindowPos"), QStringLiteral("%1,%2").arg(x).arg(y));
}

bool CSetThickPenWnd::Create(QWidget* mainFrame)
{
    if (!mainFrame)
        return false;
    setParent(mainFrame, Qt::Tool);
    setWindowTitle(QStringLiteral("太鉛筆の設定"));
    // Qt's device-independent pixels are the 96-dpi sizes.
    setFixedSize(kClientSize);
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPointSize(9);
    font.setStyleHint(QFont::Monospace);
    auto* label = new QLabel(QStringLiteral("太さ:"), this);
    label->setFont(font);
    label->setGeometry(QRect(QPoint(10, 10), QPoint(49, 39)));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("penSize"));
    m_combo->setFont(font);
    m_combo->setGeometry(QRect(QPoint(50, 5), QSize(50, 22)));
    m_combo->addItems({QStringLiteral("極細"), QStringLiteral("中細"), QStringLiteral("細"), QStringLiteral("中"),
                       QStringLiteral("太"), QStringLiteral("中太"), QStringLiteral("極太")});
    uint32_t entry = kDefaultEntry;
    ReadSettingDword(kThickPenSection, QStringLiteral("PenSize"), entry);
    m_combo->setCurrentIndex(entry < 7 ? int(entry) : kDefaultEntry);

    QPoint stored = kDefaultPos;
    LoadWindowPos(&stored);
    // The stored corner is the frame's; the main window's frame stands for
    // this one's until the window manager has drawn it.
    const QPoint onScreen = mainFrame->mapToGlobal(stored);
    const QMargins frame = WindowFrameMargins(*this, mainFrame);
    // Where the user left it, its whole frame on the free area of the
    // screen showing it; a place no screen shows comes back to the edge of
    // the screen nearest it, never into the dead area between monitors.
    const QRect saved(onScreen + QPoint(frame.left(), frame.top()), kClientSize);
    PlaceAtSavedPlaceOrNearestScreen(*this, saved, mainFrame);
    m_bCreated = true;
    show();
    return true;
}

int CSetThickPenWnd::GetCurSel() const
{
    return m_combo ? m_combo->currentIndex() : kDefaultEntry;
}

void CSetThickPenWnd::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}

void CSetThickPenWnd::OnDestroy()
{
    if (!m_bCreated)
        return;
    m_bCreated = false;
    const QWidget* main = parentWidget();
    const QPoint where = main ? main->mapFromGlobal(pos()) : pos();
    SaveWindowPos(where.x(), where.y());
    WriteSettingDword(kThickPenSection, QStringLiteral("PenSize"), uint32_t(std::max(0, GetCurSel())));
}

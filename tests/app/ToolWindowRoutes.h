#pragma once
// The font's tool windows as the placement tests open them: each with its
// place saved as its own settings keep it (the window's rectangle without
// its frame), opened by the user's route on the main window with a small
// font open.

#include "PlacementShownNormally.h"

#include "app/MainFrame.h"
#include "app/SetThickPenWnd.h"
#include "app/WindowPlacement.h"
#include "chartable/BushuRelationshipSettings.h"
#include "chartable/BushuRelationshipWnd.h"
#include "chartable/CharTableSettings.h"
#include "chartable/CharTableWnd.h"
#include "platform/ScreenPlacement.h"
#include "platform/Settings.h"
#include "sysfonts/GlyphPreviewWnd.h"

#include "common/MainWindowFixture.h"

#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

inline std::string ToolPlaceText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

// Whether the frame lies wholly on the screens' free areas.
inline bool OnTheFreeAreas(const QRect& frame)
{
    QRegion off(frame);
    for (const QScreen* screen : QGuiApplication::screens())
        off -= QRegion(FreeAreaOf(*screen));
    return off.isEmpty();
}

// Shown, exposed and, where a window manager frames it, framed.
inline bool Framed(const QWidget* window, bool byAWindowManager)
{
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed()
        && (!byAWindowManager || window->frameGeometry() != window->geometry());
}

class ToolWindowsTest : public SmallFontOnFrameTest {
protected:
    static constexpr unsigned kThickPencilCommandId = 33078;

    CGlyphPreviewWnd* preview() { return dynamic_cast<CGlyphPreviewWnd*>(m_doc->m_pPreviewWnd.data()); }
    CBushuRelationshipWnd* related() { return dynamic_cast<CBushuRelationshipWnd*>(m_doc->m_pRelatedWnd.data()); }
    CCharTableWnd* charTable() { return dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data()); }

    struct ToolWindow {
        const char* name;
        std::function<void(const QRect& place)> save;
        std::function<QWidget*()> open;
    };
    // `frame`: the frame the window system draws around a window.
    std::vector<ToolWindow> toolWindows(const QMargins& frame)
    {
        return {
            {"文字一覧", [](const QRect& place) { SaveCharTablePlacement({0, 1, -1, -1, -1, -1, place}); },
             [this]() -> QWidget* {
                 return chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("文字一覧(&H)")}) ? charTable()
                                                                                                   : nullptr;
             }},
            {"関連文字一覧", [](const QRect& place) { SaveBushuRelationshipPlacement({false, place}); },
             [this]() -> QWidget* {
                 return chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("関連文字一覧(&K)")}) ? related()
                                                                                                       : nullptr;
             }},
            {"プレビュー",
             [](const QRect& place) {
                 WriteSettingString(QStringLiteral("PreviewWnd"), QStringLiteral("WindowPos"),
                                    FormatWindowPlacement(PlacementShownNormallyAt(place)));
             },
             [this]() -> QWidget* {
                 if (!m_doc->m_bTemporaryInstalled)
                     recorder().scriptAnswers({IDYES});
                 return chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("プレビュー(&S)")}) ? preview()
                                                                                                     : nullptr;
             }},
            // Its setting holds its frame's corner from the main window's
            // client area.
            {"太鉛筆の設定",
             [this, frame](const QRect& place) {
                 const QPoint corner = main().mapFromGlobal(place.topLeft() - QPoint(frame.left(), frame.top()));
                 WriteSettingString(QStringLiteral("SetThickPenWnd"), QStringLiteral("WindowPos"),
                                    QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y()));
             },
             [this]() -> QWidget* {
                 main().RunCommand(kThickPencilCommandId);
                 settle();
                 return main().ThickPenWindow();
             }},
        };
    }

    // The window's frame once shown (framed, under a window manager) and
    // any move after has come to rest.
    QRect frameAtRest(QWidget* window, bool byAWindowManager)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Framed(window, byAWindowManager); }, 5000))
            << "the window was not shown";
        QTest::qWaitFor([&] { return OnTheFreeAreas(window->frameGeometry()); }, 2000);
        settle();
        return window->frameGeometry();
    }
};

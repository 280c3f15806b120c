// The status bar's zoom menu and the view tool bar's zoom slider as the user
// meets them. The slider zooms the active glyph view while its handle is held
// and enters one step in the zoom history when it is let go.

#include "app/SliderButton.h"
#include "app/ViewToolBar.h"

#include "common/MainWindowFixture.h"

#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QTimer>

namespace {

class ZoomCommands : public MainWindowTest {};

TEST_F(ZoomCommands, ADragIsOneHistoryStepTakenAtTheRelease)
{
    ASSERT_TRUE(open(FixturePath(QStringLiteral("aj1-small.otf"))));
    CKivrelView* glyphView = view();
    ASSERT_TRUE(glyphView);
    glyphView->SetZoom(1.0, true, 0, 0);
    glyphView->m_ZoomHistory.clear();
    CSliderButton* button = main().bars().viewBar->zoomSlider();
    QSlider* slider = nullptr;
    for (QSlider* candidate : main().findChildren<QSlider*>()) {
        if (candidate->isVisible() && candidate->maximum() == button->maximum() && !slider
            && candidate->parent() == main().bars().viewBar)
            slider = candidate;
    }
    ASSERT_TRUE(slider);

    slider->setSliderDown(true);
    for (int position : {80, 100, 110}) // 200 %, 300 %, 400 % at 1000 units per em
        button->SetValue(position, true);
    settle();
    EXPECT_DOUBLE_EQ(glyphView->m_geom.zoom, 4.0);
    EXPECT_TRUE(glyphView->m_ZoomHistory.empty());
    slider->setSliderDown(false); // the release triggers the command once more
    settle();
    EXPECT_EQ(glyphView->m_ZoomHistory, std::vector<double>{1.0});
}

TEST_F(ZoomCommands, TheZoomMenuListsThePresetsChecksTheCurrentOneAndZooms)
{
    ASSERT_TRUE(open(FixturePath(QStringLiteral("aj1-small.otf"))));
    CKivrelView* glyphView = view();
    ASSERT_TRUE(glyphView);
    glyphView->SetZoom(1.0, true, 0, 0);
    // A new window fits itself; this one is left at a plain 100 %.
    glyphView->m_bFitToWindow = false;
    glyphView->m_ZoomHistory.clear();
    QStringList texts, checked;
    // The menu runs its own loop: look at it and pick 400 % once it is up.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (action->isChecked())
                checked << action->text();
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("400%"))
                action->trigger();
        }
        menu->close();
    });
    main().RunCommand(546);
    settle();
    EXPECT_EQ(texts.join(' '),
              "12% 25% 33% 50% 66% 75% 100% 150% 200% 250% 300% 400% 500% 1000% 2000% - ウィンドウに合わせる");
    EXPECT_EQ(checked, QStringList{QStringLiteral("100%")});
    EXPECT_DOUBLE_EQ(glyphView->m_geom.zoom, 4.0);
    EXPECT_EQ(glyphView->m_ZoomHistory, std::vector<double>{1.0});
}

} // namespace

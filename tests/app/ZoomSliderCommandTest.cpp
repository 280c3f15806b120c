// The view tool bar's zoom slider as the user drags it: the document's slider
// command zooms the active glyph view while the handle is held and enters
// one step in the zoom history when it is let go.

#include "app/SliderButton.h"
#include "app/ViewToolBar.h"

#include "common/MainWindowFixture.h"

#include <QSlider>

namespace {

class ZoomSliderCommand : public MainWindowTest {};

TEST_F(ZoomSliderCommand, ADragIsOneHistoryStepTakenAtTheRelease)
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

} // namespace

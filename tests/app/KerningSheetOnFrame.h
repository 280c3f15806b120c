#pragma once
// The kerning sheet as the user reaches it: "設定 > カーニング..." on the
// main window, with a font's glyph window showing.

#include "common/MainWindowFixture.h"
#include "sheets/KerningSheetDriver.h"

#include <QAction>

#include <functional>

class KerningSheetOnFrameTest : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        ResetKerningSettings();
    }
    uint16_t G(char16_t c, bool vertical = false) const { return GlyphOf(*m_doc, c, vertical); }
    // The sheet from its menu item, the action run in it; the action ends it.
    void RunKerningSheetFromMenu(const std::function<void(QWidget* sheet)>& action)
    {
        bool ran = false;
        WhenModal([&](QWidget* sheet) {
            ran = true;
            action(sheet);
        });
        QAction* item = menuBarItem({QStringLiteral("設定(&S)"), QStringLiteral("カーニング(&K)...")});
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        settle();
        EXPECT_TRUE(ran);
    }
};

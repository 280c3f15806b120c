#pragma once
// The character information sheet as the user reaches it: Ctrl+H in the
// glyph view of the main window, on the glyph of a character shown there.

#include "common/MainWindowFixture.h"
#include "platform/CodeConversion.h"
#include "sheets/ModalDriver.h"
#include "sheets/SetCharInfoSheet.h"

#include <QTest>
#include <QWindow>

#include <functional>

class CharInfoSheetTest : public SmallFontOnFrameTest {
protected:
    uint16_t GlyphOfCharacter(uint32_t unicode) const { return m_doc->GetGlyphIndex(unicode, 0, CodeKind::Unicode, 0); }
    void ShowCharacter(uint32_t unicode)
    {
        m_doc->ShowGlyph({0, 0, 0, 0, GlyphOfCharacter(unicode)});
        settle();
    }
    // Ctrl+H in the glyph view, or "設定 > 文字情報..." from the menu bar;
    // the action runs in the sheet and ends it.
    void RunSheetEndedBy(const std::function<void(CSetCharInfoSheet&)>& action, bool fromMenu = false)
    {
        bool ran = false;
        WhenModal([&](QWidget* dialog) {
            auto* sheet = dynamic_cast<CSetCharInfoSheet*>(dialog);
            ASSERT_NE(sheet, nullptr);
            ran = true;
            action(*sheet);
        });
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        view()->setFocus();
        if (fromMenu)
            ASSERT_TRUE(chooseMenuItem({QStringLiteral("設定(&S)"), QStringLiteral("文字情報(&C)...")}));
        else
            QTest::keyClick(view(), Qt::Key_H, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(ran);
    }
};

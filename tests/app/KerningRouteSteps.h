#pragma once
// The steps of the kerning routes as a user takes them on the main window:
// the kerning sheet from its menu, a pair's value typed, 文字情報's palt.

#include "KerningSheetOnFrame.h"
#include "sheets/SetCharInfoSheet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

class KerningRouteStepsTest : public KerningSheetOnFrameTest {
protected:
    // The sheet from its menu; OK, and Cancel when OK was refused.
    void InKerningSheet(const std::function<void(QWidget* sheet)>& edit)
    {
        RunKerningSheetFromMenu([&](QWidget* sheet) {
            // The sheet opens in the orientation it was left in.
            QTest::mouseClick(Control<QRadioButton>(sheet, 1236), Qt::LeftButton);
            edit(sheet);
            Click(sheet, "ok");
            if (sheet->isVisible())
                Click(sheet, "cancel");
        });
    }
    // The value box of the pair typed in, the keys pressed as a user does.
    static void TypePairValue(QWidget* sheet, const QString& pair, const QString& keys)
    {
        TypeInto(sheet, 1385, pair);
        auto* box = Control<QLineEdit>(sheet, 1372);
        ASSERT_TRUE(box->isVisible());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, keys);
    }
    // The outline of the glyph deleted in the glyph view.
    void EditOutline(char16_t character)
    {
        m_doc->ShowGlyph({0, 0, 0, 0, G(character)});
        settle();
        ASSERT_FALSE(m_doc->m_CharData[G(character)].m_Outline.empty());
        pressOnView(Qt::Key_A, Qt::ControlModifier);
        pressOnView(Qt::Key_Delete, Qt::NoModifier);
        ASSERT_TRUE(m_doc->m_CharData[G(character)].m_Outline.empty());
        ASSERT_TRUE(m_doc->IsModified());
    }
    // 文字情報 on あ from the menu: its palt advance typed, OK, Cancel when refused.
    void RetypePalt(const QString& advance)
    {
        m_doc->ShowGlyph({0, 0, 0, 0, G(u'あ')});
        settle();
        WhenModal([&](QWidget* dialog) {
            auto* sheet = dynamic_cast<CSetCharInfoSheet*>(dialog);
            ASSERT_NE(sheet, nullptr);
            QCheckBox* palt = sheet->checkBox("palt");
            if (!palt->isChecked())
                QTest::mouseClick(palt, Qt::LeftButton);
            QLineEdit* edit = sheet->edit("paltAdvance");
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClicks(edit, advance);
            Click(sheet, "ok");
            if (sheet->isVisible())
                Click(sheet, "cancel");
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("設定(&S)"), QStringLiteral("文字情報(&C)...")}));
        settle();
    }
};

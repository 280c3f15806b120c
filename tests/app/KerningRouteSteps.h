#pragma once
// The steps of the kerning routes as a user takes them on the main window:
// the kerning sheet from its menu, a pair's value typed, a class pair's
// value retyped or added, the page's list exported, edited and imported,
// 文字情報's palt and vpal.

#include "KerningListEdit.h"
#include "KerningSheetOnFrame.h"
#include "sheets/CharKerningPage.h"
#include "sheets/GroupKerningPage.h"
#include "sheets/SetCharInfoSheet.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <tuple>
#include <vector>

class KerningRouteStepsTest : public KerningSheetOnFrameTest {
protected:
    // The sheet from its menu, its per-character page horizontal, or
    // vertical when asked; OK, and Cancel when OK was refused.
    void InKerningSheet(const std::function<void(QWidget* sheet)>& edit, bool vertical = false)
    {
        RunKerningSheetFromMenu([&](QWidget* sheet) {
            // The sheet opens in the orientation it was left in; the class
            // page has radio buttons of the same names.
            auto* page = sheet->findChild<CCharKerningPage*>();
            ASSERT_NE(page, nullptr);
            QTest::mouseClick(Control<QRadioButton>(page, vertical ? 1237 : 1236), Qt::LeftButton);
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
    // The class page's first pair of its first set, its value retyped.
    static void RetypeFirstClassPair(QWidget* sheet, const QString& keys)
    {
        ShowKerningTab(sheet, 1);
        auto* page = sheet->findChild<CGroupKerningPage*>();
        ASSERT_NE(page, nullptr);
        auto* box = Control<QLineEdit>(page, 1403);
        if (box->text().isEmpty())
            return; // the font has no class pair
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, keys);
    }
    // On the class page, a new group of each side's characters, and the
    // pair of the two new groups at `value` (追加 with the newest group of
    // each side chosen).
    static void AddClassPairOfNewGroups(QWidget* sheet, const QString& first, const QString& second, const QString& value)
    {
        ShowKerningTab(sheet, 1);
        auto* page = sheet->findChild<CGroupKerningPage*>();
        ASSERT_NE(page, nullptr);
        AddToFirstSideGroup(sheet, page, first, true);
        AddToFirstSideGroup(sheet, page, second, true, 1402);
        AddClassPairOfLastGroups(sheet, page, value);
    }
    // On the class page, あ and か in a new left group (group 1), and its
    // pair with the right side's group 0 at -30 (追加).
    static void AddClassPairOfNewLeftGroup(QWidget* sheet)
    {
        ShowKerningTab(sheet, 1);
        auto* page = sheet->findChild<CGroupKerningPage*>();
        ASSERT_NE(page, nullptr);
        AddToFirstSideGroup(sheet, page, QStringLiteral("あか"), true);
        AddClassPair(sheet, page, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-30"));
    }
    // The class page's 追加 with the last group of each side chosen, at
    // `value`; the numbers of the groups chosen go to `chosen`.
    static void AddClassPairOfLastGroups(QWidget* sheet, QWidget* page, const QString& value,
                                         QStringList* chosen = nullptr)
    {
        WhenModal(
            [value, chosen](QWidget* dialog) {
                for (int id : {1410, 1411}) {
                    auto* box = Control<QComboBox>(dialog, id);
                    if (!box) {
                        static_cast<QDialog*>(dialog)->reject();
                        return;
                    }
                    box->setCurrentIndex(box->count() - 1);
                    if (chosen)
                        chosen->append(box->currentText());
                }
                PasteInto(Control<QLineEdit>(dialog, 1403), value);
                Click(dialog, "ok");
            },
            sheet);
        QTest::mouseClick(Control<QPushButton>(page, 1395), Qt::LeftButton);
    }
    // The page's list exported, the rows (first, second, value) written in
    // as a user writes them in another program, and imported added to the
    // page or in its place, with はい to any question.
    void ImportEditedList(QWidget* sheet, bool append, const std::vector<std::tuple<char16_t, char16_t, int>>& written)
    {
        const QString list = m_dir.filePath(QStringLiteral("list.txt"));
        QFile::remove(list);
        auto* page = sheet->findChild<CCharKerningPage*>();
        ASSERT_NE(page, nullptr);
        AnswerFileDialog(sheet, list, false);
        QTest::mouseClick(Control<QPushButton>(page, 1292), Qt::LeftButton);
        EditListFile(list, [&](QStringList& rows) {
            // A row read later decides its pair; the CID columns hold the
            // charset's CIDs.
            for (const auto& [first, second, value] : written)
                rows.append(QStringLiteral("%1\t\"%2\"\t%3\t\"%4\"\t%5")
                                .arg(m_doc->CidOfGlyph(G(first)))
                                .arg(QString(QChar(first)))
                                .arg(m_doc->CidOfGlyph(G(second)))
                                .arg(QString(QChar(second)))
                                .arg(value));
        });
        MessageRecorder::instance().scriptAnswers({IDYES});
        AnswerFileDialog(sheet, list, append);
        QTest::mouseClick(Control<QPushButton>(page, 1293), Qt::LeftButton);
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
    void RetypePalt(const QString& advance) { RetypeProportional(false, advance); }
    // The same on the vertical page, for vpal, when `vertical`; the
    // placement typed too where one is given; on another character's glyph
    // when one is given. False where the glyph can have none.
    bool RetypeProportional(bool vertical, const QString& advance, const QString& placement = {},
                            char16_t character = u'あ')
    {
        bool allowed = false;
        SetProportional(vertical, [&](CSetCharInfoSheet* sheet) {
            QCheckBox* box = sheet->checkBox(vertical ? "vpal" : "palt");
            allowed = box->isEnabled();
            if (!box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton);
            const std::pair<const char*, QString> fields[] = {{vertical ? "vpalAdvance" : "paltAdvance", advance},
                                                              {vertical ? "vpalPlacement" : "paltPlacement", placement}};
            for (const auto& [name, keys] : fields) {
                if (keys.isEmpty())
                    continue;
                QLineEdit* edit = sheet->edit(name);
                QTest::mouseClick(edit, Qt::LeftButton);
                edit->selectAll();
                QTest::keyClicks(edit, keys);
            }
        }, character);
        return allowed;
    }
    // 文字情報 on あ: palt (vpal when `vertical`) unticked, OK.
    void UntickProportional(bool vertical)
    {
        SetProportional(vertical, [&](CSetCharInfoSheet* sheet) {
            QCheckBox* box = sheet->checkBox(vertical ? "vpal" : "palt");
            if (box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton);
        });
    }
    void SetProportional(bool vertical, const std::function<void(CSetCharInfoSheet*)>& edit,
                         char16_t character = u'あ')
    {
        m_doc->ShowGlyph({0, 0, 0, 0, G(character)});
        settle();
        WhenModal([&](QWidget* dialog) {
            auto* sheet = dynamic_cast<CSetCharInfoSheet*>(dialog);
            ASSERT_NE(sheet, nullptr);
            if (vertical)
                ShowKerningTab(sheet, 1);
            edit(sheet);
            Click(sheet, "ok");
            if (sheet->isVisible())
                Click(sheet, "cancel");
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("設定(&S)"), QStringLiteral("文字情報(&C)...")}));
        settle();
    }
};

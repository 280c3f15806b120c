// The name table as a user reaches it with keys alone: 設定 > フォント情報,
// Alt+D for 詳細..., Alt+P and a typed PostScript name, Enter, OK, Ctrl+S.
// What was typed lands in the saved font's PostScript name and nowhere else.

#include "common/MainWindowFixture.h"
#include "sheets/FontCheckers.h"
#include "sheets/ModalDriver.h"

#include <QApplication>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The name records of the second font that differ from the first, one line
// each: "changed|added|dropped nameID platform encoding language: text".
const char* const kChangedNames = R"(
import sys
from fontTools.ttLib import TTFont
def records(path):
    return {(r.nameID, r.platformID, r.platEncID, r.langID): r.toUnicode() for r in TTFont(path)['name'].names}
before, after = records(sys.argv[1]), records(sys.argv[2])
for key in sorted(set(before) | set(after)):
    if before.get(key) != after.get(key):
        change = 'added' if key not in before else 'dropped' if key not in after else 'changed'
        print('%s %d %d %d %d: %s' % ((change,) + key + (after.get(key),)))
)";

// Keys go to the window that has come up once it is the active one.
void TypeTo(QWidget* window, const std::function<void()>& keys)
{
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([window] {
        return QApplication::activeWindow() == window && window->isAncestorOf(QApplication::focusWidget());
    }));
    keys();
}

class NameTableRoute : public MainWindowTest {};

TEST_F(NameTableRoute, AltPAndATypedNameChangeOnlyThePostScriptNameOfTheSavedFont)
{
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("noto-names.otf")));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view(), nullptr);
    const QString saved = doc->GetPathName();
    const QString source = m_dir.filePath(QStringLiteral("source.otf"));
    ASSERT_TRUE(QFile::copy(saved, source));
    QApplication::setActiveWindow(&main());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));

    bool typed = false;
    WhenModal([&typed](QWidget* sheet) {
        WhenModal([&typed](QWidget* table) {
            TypeTo(table, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier); });
            QWidget* field = QApplication::focusWidget();
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->objectName(), QStringLiteral("1046")) << "Alt+P leads to the PostScript name";
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QStringLiteral("KivrelRoute-W3"));
            typed = true;
            QTest::keyClick(field, Qt::Key_Return);
        }, sheet);
        TypeTo(sheet, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier); });
        ASSERT_TRUE(QTest::qWaitFor([&typed, sheet] { return typed && QApplication::activeModalWidget() == sheet; }));
        Click(sheet, "ok");
    });
    QAction* item = menuBarItem({QStringLiteral("設定(&S)"), QStringLiteral("フォント情報(&F)...")});
    ASSERT_NE(item, nullptr);
    item->trigger();
    settle();
    ASSERT_TRUE(typed);
    TypeTo(&main(), [this] {
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
    });
    settle();
    ASSERT_FALSE(doc->IsModified());

    const CheckerRun changed = RunFontTools(QString::fromUtf8(kChangedNames), {source, saved});
    ASSERT_EQ(changed.exitCode, 0) << changed.output.toStdString();
    // The English full name follows the PostScript name as it is typed (and
    // the save adds the Macintosh records this font lacks, the compatible
    // full name among them); every other record, the Japanese family name
    // first, is as it was.
    QStringList unexpected;
    for (const QString& line : changed.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList key = line.section(u':', 0, 0).split(u' ');
        const bool typed = line.endsWith(QStringLiteral(": KivrelRoute-W3"));
        const bool english = key[4] == u"1033" || (key[2] == u"1" && key[4] == u"0");
        const bool follows = key[1] == u"6" || (english && (key[1] == u"4" || key[1] == u"18"));
        if (key[0] == u"added" ? typed && !follows : !(typed && follows))
            unexpected << line;
    }
    EXPECT_TRUE(changed.output.contains(QStringLiteral("changed 6 3 1 1033: KivrelRoute-W3"))) << changed.output.toStdString();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
}

} // namespace

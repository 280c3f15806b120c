// The name table as a user reaches it with keys alone: 設定 > フォント情報,
// Alt+D for 詳細..., a label's Alt+key and typed names, Enter, OK, Ctrl+S.
// What was typed lands in the saved font's names and nowhere else, and no
// record of a name that was changed keeps the old one.

#include "OwnNameRecords.h"
#include "common/MainWindowFixture.h"
#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"
#include "sheets/FontCheckers.h"
#include "sheets/FontNameChecks.h"
#include "sheets/ModalDriver.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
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

class NameTableRoute : public MainWindowTest {
protected:
    // A copy of the fixture opened through the application with its glyph
    // window showing; null when either is missing.
    CKivrelDoc* OpenWithView(const char* fixture)
    {
        CKivrelDoc* doc = open(FixturePath(QString::fromUtf8(fixture)));
        return doc && view() ? doc : nullptr;
    }

    // The collection face dialog the next open shows: its faces' names go
    // to `listed`, and face `face` is chosen by a double click.
    void ChooseFaceWhenAsked(int face, QStringList& listed)
    {
        WhenModal([&listed, face](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("fontList"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            const QPoint at = list->visualItemRect(list->item(face)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        });
    }

    // 設定 > フォント情報 with `onSheet` driving the sheet to its OK (true
    // once it did), then Ctrl+S in the glyph view.
    void EditFontInfoAndSave(CKivrelDoc* doc, const std::function<bool(QWidget* sheet)>& onSheet)
    {
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        bool done = false;
        WhenModal([&done, onSheet](QWidget* sheet) { done = onSheet(sheet); });
        QAction* item = menuBarItem({QStringLiteral("設定(&S)"), QStringLiteral("フォント情報(&F)...")});
        ASSERT_NE(item, nullptr);
        item->trigger();
        settle();
        ASSERT_TRUE(done);
        TypeTo(&main(), [this] {
            view()->setFocus();
            QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
        });
        settle();
        ASSERT_FALSE(doc->IsModified());
    }

    // 設定 > フォント情報, Alt+D for 詳細..., `typing` in the name table, then
    // Enter there and OK on the sheet, and Ctrl+S in the glyph view.
    void RenameAndSave(CKivrelDoc* doc, const std::function<void(QWidget* table)>& typing)
    {
        EditFontInfoAndSave(doc, [typing](QWidget* sheet) {
            bool typed = false;
            WhenModal([&typed, typing](QWidget* table) {
                typing(table);
                typed = true;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }, sheet);
            TypeTo(sheet, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier); });
            const bool back = QTest::qWaitFor([&typed, sheet] { return typed && QApplication::activeModalWidget() == sheet; });
            EXPECT_TRUE(back);
            Click(sheet, "ok");
            return back;
        });
    }

    // 設定 > フォント情報, Alt+D for 詳細..., the texts of the fields named
    // by their controls, then キャンセル there and on the sheet.
    QStringList ShownInNameTable(const std::vector<int>& controls)
    {
        QApplication::setActiveWindow(&main());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
        QStringList shown;
        bool read = false;
        WhenModal([&read, &shown, controls](QWidget* sheet) {
            WhenModal([&read, &shown, controls](QWidget* table) {
                for (int control : controls)
                    shown << table->findChild<QLineEdit*>(QString::number(control))->text();
                read = true;
                Click(table, "cancel");
            }, sheet);
            TypeTo(sheet, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier); });
            ASSERT_TRUE(QTest::qWaitFor([&read, sheet] { return read && QApplication::activeModalWidget() == sheet; }));
            Click(sheet, "cancel");
        });
        QAction* item = menuBarItem({QStringLiteral("設定(&S)"), QStringLiteral("フォント情報(&F)...")});
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        settle();
        EXPECT_TRUE(read);
        return shown;
    }
};

// In the name table: the label's Alt+key, then the text typed over each
// field from there on in tab order.
void TypeInRow(QWidget* table, Qt::Key mnemonic, const QStringList& fields)
{
    TypeTo(table, [mnemonic] { QTest::keyClick(QApplication::focusWidget(), mnemonic, Qt::AltModifier); });
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* field = QApplication::focusWidget();
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // QTest types ASCII only; other text arrives as an input method commits it.
        if (std::all_of(fields[i].begin(), fields[i].end(), [](QChar c) { return c.unicode() < 0x80; })) {
            QTest::keyClicks(field, fields[i]);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(fields[i]);
            QApplication::sendEvent(field, &commit);
        }
    }
}

// Every name record of the font, one line each: "nameID platform encoding
// language: text", bytes its encoding cannot read as \x escapes.
const char* const kNameRecords = R"(
import sys
from fontTools.ttLib import TTFont
for r in TTFont(sys.argv[1])['name'].names:
    print('%d %d %d %d: %s' % (r.nameID, r.platformID, r.platEncID, r.langID, r.toUnicode(errors='backslashreplace')))
)";

// What fontconfig lists the font under (every family and full-name record).
QStringList FontconfigNames(const QString& font, const char* property)
{
    QProcess query;
    query.start(QStringLiteral("fc-query"), {QStringLiteral("-f"), QStringLiteral("%{%1}").arg(QLatin1String(property)), font});
    if (!query.waitForFinished(60000) || query.exitCode() != 0)
        return {QStringLiteral("<fc-query failed>")};
    return QString::fromUtf8(query.readAllStandardOutput()).split(u',', Qt::SkipEmptyParts);
}

TEST_F(NameTableRoute, AltPAndATypedNameChangeOnlyThePostScriptNameOfTheSavedFont)
{
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("noto-names.otf")));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view(), nullptr);
    const QString saved = doc->GetPathName();
    const QString source = m_dir.filePath(QStringLiteral("source.otf"));
    ASSERT_TRUE(QFile::copy(saved, source));
    RenameAndSave(doc, [](QWidget* table) {
        TypeInRow(table, Qt::Key_P, {QStringLiteral("KivrelRoute-W3")});
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("1046")) << "Alt+P leads to the PostScript name";
    });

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

TEST_F(NameTableRoute, ARenamedFontKeepsNoRecordOfItsOldNamesInAnyLanguageAndKeepsItsLicence)
{
    // Besides the names the editor writes, the font names itself in Korean:
    // a family that copies the English one and a full name in Korean.
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-korean.otf")));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view(), nullptr);
    const QString saved = doc->GetPathName();
    const CheckerRun source = RunFontTools(QString::fromUtf8(kNameRecords), {saved});
    ASSERT_EQ(source.exitCode, 0) << source.output.toStdString();
    const QStringList sourceRecords = source.output.split(u'\n');

    RenameAndSave(doc, [](QWidget* table) {
        TypeInRow(table, Qt::Key_A, {QStringLiteral("ノヴァ試験小"), QStringLiteral("NovaTest AJ1 Small")});
        TypeInRow(table, Qt::Key_F, {QStringLiteral("ノヴァ試験小 標準")});
        TypeInRow(table, Qt::Key_P, {QStringLiteral("NovaTestAJ1Small-Regular")});
    });

    const CheckerRun after = RunFontTools(QString::fromUtf8(kNameRecords), {saved});
    ASSERT_EQ(after.exitCode, 0) << after.output.toStdString();
    const QStringList records = after.output.split(u'\n');
    // The old family, full name and PostScript name are in no record of
    // those names, in any platform or language; the Korean records, which
    // held them, are dropped rather than given a name in another language.
    const struct {
        QStringList nameIds;
        QStringList oldValues;
    } renamed[] = {
        {{"1", "16", "21"}, {"KivrelTest AJ1 Small", "キブレル試験小"}},
        {{"4", "18"}, {"KivrelTestAJ1Small", "キブレル試験小", "키브렐 시험 소"}},
        {{"6", "20"}, {"KivrelTestAJ1Small"}},
    };
    for (const QString& record : records) {
        const QString nameId = record.section(u' ', 0, 0);
        const QString text = record.section(QStringLiteral(": "), 1);
        for (const auto& name : renamed)
            EXPECT_FALSE(name.nameIds.contains(nameId) && name.oldValues.contains(text)) << record.toStdString();
        EXPECT_FALSE(record.contains(QStringLiteral(" 3 1 1042: "))) << record.toStdString();
    }
    for (const char* expected : {"1 3 1 1033: NovaTest AJ1 Small", "1 3 1 1041: ノヴァ試験小",
                                 "4 3 1 1041: ノヴァ試験小 標準", "6 3 1 1033: NovaTestAJ1Small-Regular"})
        EXPECT_TRUE(records.contains(QString::fromUtf8(expected))) << expected << "\n" << after.output.toStdString();
    // The licence stays as the font had it, and so does every name the user
    // did not change (the Japanese unique identifier spells the old family).
    for (const char* kept : {"13 3 1 1033: This Font Software is licensed under the SIL Open Font License, Version 1.1.",
                             "3 3 1 1041: キブレル試験小", "7 3 1 1033: KivrelTest is a trademark of the Kivrel test suite."}) {
        EXPECT_TRUE(sourceRecords.contains(QString::fromUtf8(kept))) << kept;
        EXPECT_TRUE(records.contains(QString::fromUtf8(kept))) << kept << "\n" << after.output.toStdString();
    }

    // fontconfig lists the font under its new names only.
    EXPECT_EQ(FontconfigNames(saved, "family"), (QStringList{QStringLiteral("NovaTest AJ1 Small"), QStringLiteral("ノヴァ試験小")}));
    const QStringList fullNames = FontconfigNames(saved, "fullname");
    for (const char* old : {"KivrelTestAJ1Small", "キブレル試験小", "키브렐 시험 소"})
        EXPECT_FALSE(fullNames.contains(QString::fromUtf8(old))) << fullNames.join(u',').toStdString();

    // The save named the Korean records it dropped.
    ASSERT_EQ(recorder().messages().size(), 1u);
    const QStringList told = recorder().last().text.split(u'\n');
    EXPECT_EQ(told.mid(1), (QStringList{QStringLiteral("名前ID 1（3, 1, 0x0412）：KivrelTest AJ1 Small"),
                                        QStringLiteral("名前ID 4（3, 1, 0x0412）：키브렐 시험 소")}))
        << recorder().last().text.toStdString();
}

TEST_F(NameTableRoute, OfRecordsThatRepeatAKeyTheOneTheTableShowsIsTheOneTheRenamedFontKeeps)
{
    // Six Windows English families, the last the font's own; an odd-length
    // Windows Japanese full name before the real one; three Macintosh
    // English full names, the last the font's own.
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("names-dup.otf")));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view(), nullptr);
    const QString saved = doc->GetPathName();
    QStringList shown;
    RenameAndSave(doc, [&shown](QWidget* table) {
        for (int control : {FontNameChecks::TableFamilyE, FontNameChecks::TableFamilyJ, FontNameChecks::TableFullJ})
            shown << table->findChild<QLineEdit*>(QString::number(control))->text();
        TypeInRow(table, Qt::Key_A, {QStringLiteral("ノヴァ試験かな"), QStringLiteral("Nova Kana")});
    });
    EXPECT_EQ(shown, (QStringList{QStringLiteral("KivrelTest Kana"), QStringLiteral("キブレル試験かな"),
                                  QStringLiteral("キブレル試験かな")}));

    const CheckerRun after = RunFontTools(QString::fromUtf8(kNameRecords), {saved});
    ASSERT_EQ(after.exitCode, 0) << after.output.toStdString();
    const QStringList records = after.output.split(u'\n');
    QStringList keys;
    for (const QString& record : records) {
        const QString key = record.section(u':', 0, 0);
        EXPECT_FALSE(keys.contains(key)) << "repeated: " << record.toStdString();
        EXPECT_FALSE(record.contains(QStringLiteral("Dup "))) << record.toStdString();
        keys << key;
    }
    // The typed family, and the full names the user left alone as shown.
    for (const char* expected : {"1 3 1 1033: Nova Kana", "1 3 1 1041: ノヴァ試験かな", "4 1 0 0: KivrelTestKana",
                                 "4 3 1 1041: キブレル試験かな"})
        EXPECT_TRUE(records.contains(QString::fromUtf8(expected))) << expected << "\n" << after.output.toStdString();
    // The save told which names it dropped.
    ASSERT_FALSE(recorder().empty());
    EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("Dup Family 0"))) << recorder().last().text.toStdString();
}

// Fonts whose family records are in encodings other than Unicode: what the
// name table shows, the family the saved records hold, and the source
// records the save may leave out (the one that its encoding cannot read).
struct OtherEncodingFont {
    const char* font;
    const char* familyJapanese;
    const char* familyEnglish;
    // "platform encoding language nameID: text" lines of the saved file.
    std::vector<const char*> saved;
    // "platform encoding language nameID: hex" lines of the source.
    std::vector<const char*> dropped;
    // What the one message of the save says; no message when empty.
    std::vector<const char*> told;
    // How many records that message names, each once.
    int named = 0;
    // "platform encoding language nameID" of records the save must not
    // make: a Japanese name no Japanese record gave shows the English one.
    std::vector<const char*> notMade = {};

    friend void PrintTo(const OtherEncodingFont& font, std::ostream* os) { *os << font.font; }
};

const OtherEncodingFont kOtherEncodingFonts[] = {
    // The Japanese family only in Shift-JIS Windows records, the second of
    // which code page 932 cannot read.
    {"names-sjis.otf", "あいうA", "KivrelTest AJ1 Small",
     {"3 1 1041 1: あいうA", "3 2 1041 1: あいうA", "1 1 11 1: あいうA"}, {"3 2 1041 1: ffff"},
     {"名前ID 1（3, 2, 0x0411）：（読み込めないデータ）"}, 1},
    // A Shift-JIS family beside the Unicode one.
    {"names-sjis-extra.otf", "キブレル試験小", "KivrelTest AJ1 Small",
     {"3 1 1041 1: キブレル試験小", "3 2 1041 1: あい", "1 1 11 1: キブレル試験小"}, {}, {}},
    // The English family only in Macintosh Roman, once with the first byte
    // of its upper half.
    {"names-macroman.otf", "キブレル試験小", "Café Mac", {"3 1 1033 1: Café Mac", "1 0 0 1: Café Mac"}, {}, {}},
    {"names-macroman-edge.otf", "キブレル試験小", "Ärger Mac", {"3 1 1033 1: Ärger Mac", "1 0 0 1: Ärger Mac"}, {}, {}},
    // Unicode Japanese family and full name records that their bytes break
    // beside well-formed Shift-JIS ones: the Shift-JIS names are shown and
    // written where the font had no record, and the broken records, whose
    // names the user did not type, are kept as read and named.
    {"names-mixed.otf", "あいうA", "KivrelTest AJ1 Small",
     {"1 1 11 1: あいうA", "3 2 1041 1: あいうA", "1 1 11 4: あいうA 標準", "3 2 1041 4: あいうA 標準"},
     {},
     {"名前ID 1（3, 1, 0x0411）：（読み込めないデータ）", "名前ID 4（3, 1, 0x0411）：（読み込めないデータ）",
      "読み込んだとおりに保存します"}, 2},
    // Names whose only records cannot be read are kept as read, named, and
    // make no new record; the Macintosh Japanese copyright and trade mark
    // signs are read and written.
    {"names-unreadable.otf", "キブレル試験小", "KivrelTest AJ1 Small",
     {"1 1 11 0: © 2026 マック", "3 1 1041 0: © 2026 マック", "1 1 11 8: マック商会™", "3 1 1041 8: マック商会™"},
     {},
     {"名前ID 9（3, 2, 0x0411）：（読み込めないデータ）", "名前ID 16（3, 2, 0x0411）：（読み込めないデータ）",
      "名前ID 3（3, 1, 0x0409）：（読み込めないデータ）", "読み込んだとおりに保存します"}, 3},
    // Chinese and Korean full names read in their own code pages: each
    // stands for its key and is kept byte for byte; only what Big5 cannot
    // read, and the earlier ASCII records of the same keys, go.
    {"names-chinese.otf", "キブレル試験小", "KivrelTest AJ1 Small",
     {"3 3 2052 4: 宋体 常规", "3 4 1028 4: 細明體 標準", "3 5 1042 4: 굴림 보통", "3 6 1042 4: 굴림 보통",
      "3 4 1028 1: MingLiU"},
     {"3 3 2052 4: 53696d53756e20526567756c6172", "3 4 1028 1: fffe", "3 4 1028 4: 4d696e674c695520526567756c6172"},
     {"名前ID 4（3, 3, 0x0804）：SimSun Regular", "名前ID 4（3, 4, 0x0404）：MingLiU Regular",
      "名前ID 1（3, 4, 0x0404）：（読み込めないデータ）"}, 3},
    // Named on the Unicode platform alone, in no language: the Japanese
    // fields show the English names, and no Japanese record is made of them
    // (but of the trade mark typed in Japanese).
    {"names-unicode-only.otf", "KivrelTest AJ1 Small", "KivrelTest AJ1 Small",
     {"3 1 1033 1: KivrelTest AJ1 Small", "3 1 1033 4: KivrelTestAJ1Small", "0 3 0 1: KivrelTest AJ1 Small",
      "3 1 1041 7: キブレル商標"},
     {}, {}, 0, {"3 1 1041 1", "3 1 1041 4", "1 1 11 1", "1 1 11 4", "1 1 11 18", "3 1 1041 0", "1 1 11 3"}},
    // Every Windows English PostScript name has odd length: the one that
    // stands for the key (the later) is kept as read, as the user did not
    // type the PostScript name; the earlier one, a copy the font does not
    // stand by, is not kept; both are named.
    {"names-odd-psname.otf", "キブレル試験かな", "KivrelTest Kana", {"3 1 1041 6: KivrelTestKana"},
     {"3 1 1033 6: 004b00690076007200"},
     {"名前ID 6（3, 1, 0x0409）：（読み込めないデータ）", "読み込めないため保存しません", "読み込んだとおりに保存します"}, 2},
    // Records whose reading holds a control character (a Big5 0x80 is
    // U+0080) give no name: the font has no full name to show or write, and
    // the records are kept as read and named; a notice in lines is text.
    {"names-control.otf", "キブレル試験小", "KivrelTest AJ1 Small",
     {"3 1 1033 0: Line one\\n\\tLine two"},
     {},
     {"名前ID 4（3, 4, 0x0404）：（読み込めないデータ）", "名前ID 8（3, 1, 0x0409）：（読み込めないデータ）",
      "名前ID 9（2, 2, 0x0000）：（読み込めないデータ）", "読み込んだとおりに保存します"}, 3},
};

// Every name record, one line each: "platform encoding language nameID:
// bytes in hex: text", line breaks and tabs in the text as \n, \r and \t.
const char* const kNameRecordBytes = R"(
import sys
from fontTools.ttLib import TTFont
for r in TTFont(sys.argv[1])['name'].names:
    text = r.toUnicode(errors='backslashreplace')
    for c, escaped in (('\n', '\\n'), ('\r', '\\r'), ('\t', '\\t')):
        text = text.replace(c, escaped)
    print('%d %d %d %d: %s: %s' % (r.platformID, r.platEncID, r.langID, r.nameID, r.string.hex(), text))
)";

class NameTableRouteInEncoding : public NameTableRoute, public ::testing::WithParamInterface<OtherEncodingFont> {
protected:
    QStringList NameRecordLines(const QString& font)
    {
        const CheckerRun run = RunFontTools(QString::fromUtf8(kNameRecordBytes), {font});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.output.split(u'\n', Qt::SkipEmptyParts);
    }
};

// "3 1 1041 1: 30a2: ア" as "3 1 1041 1: ア" or "3 1 1041 1: 30a2".
QString WithoutBytes(const QString& line)
{
    return line.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": ") + line.section(QStringLiteral(": "), 2);
}
QString WithoutText(const QString& line)
{
    return line.section(QStringLiteral(": "), 0, 1);
}

INSTANTIATE_TEST_SUITE_P(Fonts, NameTableRouteInEncoding, ::testing::ValuesIn(kOtherEncodingFonts),
                         [](const auto& info) {
                             return QString::fromUtf8(info.param.font).section(u'.', 0, 0).remove(u'-').toStdString();
                         });

TEST_P(NameTableRouteInEncoding, TheNamesShownAreTheNamesSavedAndNoReadableRecordIsLost)
{
    const OtherEncodingFont& c = GetParam();
    const QString fixture = FixturePath(QString::fromUtf8(c.font));
    CKivrelDoc* doc = OpenWithView(c.font);
    ASSERT_NE(doc, nullptr);
    QStringList shown;
    RenameAndSave(doc, [&shown](QWidget* table) {
        for (int control : {FontNameChecks::TableFamilyJ, FontNameChecks::TableFamilyE, FontNameChecks::TableFullJ,
                            FontNameChecks::TableFullE})
            shown << table->findChild<QLineEdit*>(QString::number(control))->text();
        // A trademark, which the font lacks and the table asks for.
        TypeInRow(table, Qt::Key_T, {QStringLiteral("キブレル商標"), QStringLiteral("Kivrel Mark")});
    });
    EXPECT_EQ(shown.mid(0, 2), (QStringList{QString::fromUtf8(c.familyJapanese), QString::fromUtf8(c.familyEnglish)}));

    const QStringList source = NameRecordLines(fixture);
    const QStringList saved = NameRecordLines(doc->GetPathName());
    QStringList savedTexts;
    for (const QString& line : saved)
        savedTexts << WithoutBytes(line);
    QStringList sourceBytes;
    for (const QString& line : source)
        sourceBytes << WithoutText(line);
    // The Windows family and full names hold what the table showed, and
    // none is made where it showed nothing (but the English full name, which
    // a save makes of the PostScript name) or only the English name in a
    // Japanese field; a record the font had whose name the user did not
    // type is kept as read.
    const QString windows[] = {QStringLiteral("3 1 1041 1: "), QStringLiteral("3 1 1033 1: "),
                               QStringLiteral("3 1 1041 4: "), QStringLiteral("3 1 1033 4: ")};
    for (int i = 0; i < 4; ++i) {
        if (i == 3 && shown[i].isEmpty())
            continue;
        const bool keptAsRead = std::any_of(saved.begin(), saved.end(), [&](const QString& line) {
            return line.startsWith(windows[i]) && sourceBytes.contains(WithoutText(line));
        });
        if (keptAsRead)
            continue;
        const bool made = std::any_of(savedTexts.begin(), savedTexts.end(),
                                      [&](const QString& line) { return line.startsWith(windows[i]); });
        const bool standIn = std::any_of(c.notMade.begin(), c.notMade.end(), [&](const char* key) {
            return windows[i] == QString::fromUtf8(key) + QStringLiteral(": ");
        });
        EXPECT_TRUE(shown[i].isEmpty() || standIn ? !made : savedTexts.contains(windows[i] + shown[i]))
            << (windows[i] + shown[i]).toStdString() << "\n" << saved.join(u'\n').toStdString();
    }
    for (const char* expected : c.saved)
        EXPECT_TRUE(savedTexts.contains(QString::fromUtf8(expected))) << expected << "\n" << saved.join(u'\n').toStdString();
    for (const char* key : c.notMade) {
        EXPECT_FALSE(std::any_of(savedTexts.begin(), savedTexts.end(), [key](const QString& line) {
            return line.startsWith(QString::fromUtf8(key) + QStringLiteral(": "));
        })) << key << "\n" << saved.join(u'\n').toStdString();
    }
    // Every record the save made reads in its own encoding (fontTools shows
    // what it cannot read as \x escapes) and holds no control character nor
    // a byte taken for one or left unread.
    for (const QString& line : saved) {
        if (sourceBytes.contains(WithoutText(line)))
            continue;
        const bool odd = std::any_of(line.begin(), line.end(), [](QChar c) {
            return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) || c == QChar::ReplacementCharacter;
        });
        EXPECT_FALSE(odd || line.contains(QStringLiteral("\\x"))) << "made of unread bytes: " << line.toStdString();
    }

    // Every source record comes through byte for byte but those the save
    // may leave out, and those are named.
    QStringList savedBytes;
    for (const QString& line : saved)
        savedBytes << WithoutText(line);
    QStringList lost;
    for (const QString& line : source) {
        if (!savedBytes.contains(WithoutText(line)))
            lost << WithoutText(line);
    }
    QStringList dropped;
    for (const char* line : c.dropped)
        dropped << QString::fromUtf8(line);
    EXPECT_EQ(lost, dropped);
    QStringList told;
    for (const MessageRequest& message : recorder().messages())
        told << message.text;
    if (c.told.empty()) {
        EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    } else {
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        for (const char* said : c.told)
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(said))) << said << "\n" << told[0].toStdString();
        EXPECT_EQ(told[0].count(QStringLiteral("名前ID ")), c.named) << told[0].toStdString();
        // A record the file keeps is never said to be dropped, nor one it
        // drops said to be kept.
        qsizetype saidDropped = 0;
        for (const QString& paragraph : told[0].split(QStringLiteral("\n\n"))) {
            if (paragraph.section(u'\n', 0, 0).contains(QStringLiteral("保存しません")))
                saidDropped += paragraph.count(QStringLiteral("名前ID "));
        }
        EXPECT_EQ(saidDropped, qsizetype(c.dropped.size())) << told[0].toStdString();
    }
}

// A collection whose faces are named in other encodings: the face list, the
// chosen face's font information and the file (read by fontTools) name each
// face alike.
class CollectionFaceRoute : public NameTableRoute, public ::testing::WithParamInterface<int> {};

// Each face's full name as fontTools reads it, one a line.
const char* const kFaceFullNames = R"(
import sys
from fontTools.ttLib import TTCollection
for font in TTCollection(sys.argv[1]).fonts:
    print([r.toUnicode(errors='backslashreplace') for r in font['name'].names if r.nameID == 4][0])
)";

INSTANTIATE_TEST_SUITE_P(Faces, CollectionFaceRoute, ::testing::Range(0, 7));

TEST_P(CollectionFaceRoute, TheFaceListTheFontInformationAndTheFileNameTheFaceAlike)
{
    const QString fixture = FixturePath(QStringLiteral("names-faces.ttc"));
    const CheckerRun file = RunFontTools(QString::fromUtf8(kFaceFullNames), {fixture});
    ASSERT_EQ(file.exitCode, 0) << file.output.toStdString();
    QStringList inFile = file.output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(inFile.size(), 7) << file.output.toStdString();
    // A name that reads with a control character (a Big5 0x80, which
    // fontTools cannot read at all) is no name: the list says "????" and the
    // font information shows none.
    QStringList shownFull = inFile;
    for (qsizetype i = 0; i < inFile.size(); ++i) {
        if (inFile[i].contains(QStringLiteral("\\x"))
            || std::any_of(inFile[i].begin(), inFile[i].end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
            inFile[i] = QStringLiteral("????");
            shownFull[i].clear();
        }
    }
    ASSERT_NE(inFile.indexOf(QStringLiteral("????")), -1) << file.output.toStdString();

    // The face dialog lists every face; the face is chosen by a double click.
    const int face = GetParam();
    QStringList listed;
    ChooseFaceWhenAsked(face, listed);
    ASSERT_NE(open(fixture), nullptr);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(listed, inFile);
    EXPECT_EQ(ShownInNameTable({FontNameChecks::TableFullJ}), QStringList{shownFull[face]});
}

// A family typed anew in Japanese alone (with its Japanese full name or
// without), or in Japanese and English: the records of other languages
// (Korean, Chinese, and those under language tags) that the edit leaves
// standing come through byte for byte, the language tags with them, and
// those it makes stale go and are named.
struct OtherLanguagesCase {
    const char* font;
    const char* englishFamily; // typed too when not null
    const char* japaneseFull;  // typed too when not null
    // "platform encoding language nameID: text" lines of the source.
    std::vector<const char*> kept;
    std::vector<const char*> dropped;
    // The save's message lines naming records dropped as stale.
    std::vector<const char*> named;

    friend void PrintTo(const OtherLanguagesCase& c, std::ostream* os)
    {
        *os << c.font << (c.englishFamily ? " renamed" : " Japanese family");
    }
};

const OtherLanguagesCase kOtherLanguagesCases[] = {
    {"aj1-korean.otf", nullptr, "ノヴァ試験小 標準", {"3 1 1042 1: KivrelTest AJ1 Small", "3 1 1042 4: 키브렐 시험 소"},
     {}, {}},
    {"names-chinese.otf", nullptr, nullptr,
     {"3 3 2052 4: 宋体 常规", "3 4 1028 4: 細明體 標準", "3 5 1042 4: 굴림 보통", "3 6 1042 4: 굴림 보통",
      "3 4 1028 1: MingLiU"},
     {}, {}},
    {"names-langtag.otf", nullptr, "ノヴァ試験小 標準",
     {"3 1 32768 1: 凱布雷爾試驗小", "3 1 32768 4: 凱布雷爾試驗小 標準", "3 1 32769 1: 키브렐 시험 소",
      "3 1 32769 10: 키브렐 시험용 글꼴"},
     {}, {}},
    // Chinese names of ideographs alone on the Unicode platform are no
    // Japanese names the user replaced.
    {"names-unicode-chinese.otf", nullptr, "ノヴァ試験小 標準", {"0 3 0 1: 思源黑体", "0 3 0 4: 微軟正黑體"}, {}, {}},
    {"names-langtag.otf", "NovaTest AJ1 Small", nullptr,
     {"3 1 32768 4: 凱布雷爾試驗小 標準", "3 1 32769 10: 키브렐 시험용 글꼴"},
     {"3 1 32768 1: 凱布雷爾試驗小", "3 1 32769 1: 키브렐 시험 소"},
     {"名前ID 1（3, 1, 0x8000）：凱布雷爾試驗小", "名前ID 1（3, 1, 0x8001）：키브렐 시험 소"}},
};

// The name table's format and each language tag in brackets, one a line.
const char* const kLangTagList = R"(
import struct, sys
from fontTools.ttLib import TTFont
data = TTFont(sys.argv[1]).reader['name']
form, count, storage = struct.unpack('>HHH', data[:6])
print(form)
if form == 1:
    at = 6 + 12 * count
    for i in range(struct.unpack('>H', data[at:at + 2])[0]):
        length, offset = struct.unpack('>HH', data[at + 2 + 4 * i:at + 6 + 4 * i])
        print('[%s]' % data[storage + offset:storage + offset + length].decode('utf_16_be'))
)";

class OtherLanguagesRoute : public NameTableRoute, public ::testing::WithParamInterface<OtherLanguagesCase> {};

INSTANTIATE_TEST_SUITE_P(Fonts, OtherLanguagesRoute, ::testing::ValuesIn(kOtherLanguagesCases),
                         [](const auto& info) {
                             return QString::fromUtf8(info.param.font).section(u'.', 0, 0).remove(u'-').toStdString()
                                 + (info.param.englishFamily ? "Renamed" : "JapaneseFamily");
                         });

TEST_P(OtherLanguagesRoute, WhatTheFamilyEditLeavesStandingIsKeptAndWhatItMakesStaleIsNamed)
{
    const OtherLanguagesCase& c = GetParam();
    const QString fixture = FixturePath(QString::fromUtf8(c.font));
    CKivrelDoc* doc = OpenWithView(c.font);
    ASSERT_NE(doc, nullptr);
    RenameAndSave(doc, [&c](QWidget* table) {
        QStringList family{QStringLiteral("ノヴァ試験小")};
        if (c.englishFamily)
            family << QString::fromUtf8(c.englishFamily);
        TypeInRow(table, Qt::Key_A, family);
        if (c.japaneseFull)
            TypeInRow(table, Qt::Key_F, {QString::fromUtf8(c.japaneseFull)});
        TypeInRow(table, Qt::Key_T, {QStringLiteral("キブレル商標"), QStringLiteral("Kivrel Mark")});
    });

    auto records = [](const QString& font) {
        const CheckerRun run = RunFontTools(QString::fromUtf8(kNameRecords), {font});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // "nameID platform encoding language: text" as "platform encoding language nameID: text"
        QStringList lines;
        for (const QString& line : run.output.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList key = line.section(u':', 0, 0).split(u' ');
            lines << QStringLiteral("%1 %2 %3 %4:").arg(key[1], key[2], key[3], key[0]) + line.section(u':', 1);
        }
        return lines;
    };
    const QStringList source = records(fixture);
    const QStringList saved = records(doc->GetPathName());
    EXPECT_TRUE(saved.contains(QStringLiteral("3 1 1041 1: ノヴァ試験小"))) << saved.join(u'\n').toStdString();
    for (const char* line : c.kept) {
        EXPECT_TRUE(source.contains(QString::fromUtf8(line))) << line;
        EXPECT_TRUE(saved.contains(QString::fromUtf8(line))) << line << "\n" << saved.join(u'\n').toStdString();
    }
    for (const char* line : c.dropped) {
        EXPECT_TRUE(source.contains(QString::fromUtf8(line))) << line;
        EXPECT_FALSE(saved.contains(QString::fromUtf8(line))) << line;
    }

    // Each record dropped as stale is named, and no other is.
    const QString heading = QStringLiteral("次の名前レコードは、変更前の名前を表すため保存しません。");
    QStringList named;
    for (const MessageRequest& message : recorder().messages()) {
        const QStringList paragraphs = message.text.split(QStringLiteral("\n\n"));
        for (const QString& paragraph : paragraphs) {
            if (paragraph.startsWith(heading))
                named << paragraph.split(u'\n').mid(1);
        }
    }
    QStringList expected;
    for (const char* line : c.named)
        expected << QString::fromUtf8(line);
    EXPECT_EQ(named, expected);

    // A table with language tags stays of format 1 with its tags.
    const CheckerRun sourceTags = RunFontTools(QString::fromUtf8(kLangTagList), {fixture});
    const CheckerRun savedTags = RunFontTools(QString::fromUtf8(kLangTagList), {doc->GetPathName()});
    ASSERT_EQ(savedTags.exitCode, 0) << savedTags.output.toStdString();
    EXPECT_EQ(savedTags.output, sourceTags.output);
    if (QString::fromUtf8(c.font) == u"names-langtag.otf")
        EXPECT_EQ(savedTags.output.split(u'\n', Qt::SkipEmptyParts),
                  (QStringList{QStringLiteral("1"), QStringLiteral("[zh-Hant]"), QStringLiteral("[ko]")}));
    const CheckerRun sanitized = RunOtsSanitize(doc->GetPathName());
    EXPECT_EQ(sanitized.exitCode, 0) << sanitized.output.toStdString();
}

class NameKeepingRoute : public NameTableRoute {
protected:
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install({});
        NameTableRoute::TearDown();
    }

    // ファイル > 名前を付けて保存 into a new file of the test's folder, nothing
    // changed before; the file's path.
    QString SaveAsUnchanged(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        ModalRunner<CFilePrompt>::Install([path](CFilePrompt& prompt) {
            prompt.chosenPath = path;
            return int(IDOK);
        });
        QApplication::setActiveWindow(&main());
        EXPECT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));
        EXPECT_TRUE(QFileInfo::exists(path));
        return path;
    }

    // 詳細 with the version alone typed, OK, Ctrl+S.
    void SaveWithVersionTypedInNameTable(CKivrelDoc* doc)
    {
        RenameAndSave(doc, [](QWidget* table) { TypeInRow(table, Qt::Key_V, {QStringLiteral("Version 1.02")}); });
    }

    // 設定 > フォント情報, the version typed over on the names page (the
    // field clicked), OK, Ctrl+S: a save in which no record's name changed.
    void SaveWithNoNameChanged(CKivrelDoc* doc)
    {
        EditFontInfoAndSave(doc, [](QWidget* sheet) {
            auto* version = sheet->findChild<QLineEdit*>(QStringLiteral("1033"));
            EXPECT_NE(version, nullptr);
            if (!version)
                return false;
            QTest::mouseClick(version, Qt::LeftButton);
            QTest::keyClick(version, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(version, QStringLiteral("Version 1.01"));
            Click(sheet, "ok");
            return true;
        });
    }

    // "platform encoding language nameID: hex: text" lines.
    QStringList RecordLines(const QString& font)
    {
        const CheckerRun run = RunFontTools(QString::fromUtf8(kNameRecordBytes), {font});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.output.split(u'\n', Qt::SkipEmptyParts);
    }

    // The lines of the save's message paragraphs that start with `heading`.
    QStringList Named(const QString& heading)
    {
        QStringList named;
        for (const MessageRequest& message : recorder().messages()) {
            for (const QString& paragraph : message.text.split(QStringLiteral("\n\n"))) {
                if (paragraph.startsWith(heading))
                    named << paragraph.split(u'\n').mid(1);
            }
        }
        return named;
    }
};

QStringList LinesStartingWith(const QStringList& lines, const QString& key)
{
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(key + QStringLiteral(": ")))
            found << line;
    }
    return found;
}

const char* const kKeptAsReadHeading = "次の名前レコードは、その文字コードでは読み込めないため、フォント情報には表示せず、";

// "platform encoding language nameID: hex" of the record lines.
QStringList KeysAndBytes(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        out << line.section(QStringLiteral(": "), 0, 1);
    return out;
}

// A record under a key the editor writes whose text cannot be read (a
// control character in it): another language's name is shown in its place,
// but the record is no copy of it.
struct KeptUnreadableCase {
    const char* font;
    const char* key; // "platform encoding language nameID"
    Qt::Key mnemonic;
    std::vector<const char*> typed; // from the row's first field on
    const char* written;            // the record's text once typed

    friend void PrintTo(const KeptUnreadableCase& c, std::ostream* os) { *os << c.font << " " << c.key; }
};

const KeptUnreadableCase kKeptUnreadableCases[] = {
    // The only Japanese notice holds U+0085; the English notice is shown.
    {"names-kept-ja.otf", "3 1 1041 0", Qt::Key_C, {"(C) 2026 キブレル試験"}, "(C) 2026 キブレル試験"},
    // The only Japanese family ends in a line feed; the English family is shown.
    {"names-kept-ja.otf", "3 1 1041 1", Qt::Key_A, {"ノヴァ試験小"}, "ノヴァ試験小"},
    // The only English family holds ESC; the Macintosh Japanese family is shown.
    {"names-kept-en.otf", "3 1 1033 1", Qt::Key_A, {"キブレル試験小", "NovaTest AJ1 Small"}, "NovaTest AJ1 Small"},
    // Beside a readable record of the name and language on the other
    // platform, which is shown: Windows and Macintosh, Japanese and English.
    {"names-sibling-unreadable.otf", "3 1 1041 0", Qt::Key_C, {"(C) 2026 ノヴァ試験"}, "(C) 2026 ノヴァ試験"},
    {"names-sibling-unreadable.otf", "1 1 11 1", Qt::Key_A, {"ノヴァ試験小"}, "ノヴァ試験小"},
    {"names-sibling-unreadable.otf", "3 1 1033 7", Qt::Key_T, {"ノヴァ商標", "Nova Mark"}, "Nova Mark"},
    {"names-sibling-unreadable.otf", "1 0 0 3", Qt::Key_I, {"ノヴァ試験小", "NovaTest Unique"}, "NovaTest Unique"},
};

class KeptUnreadableRoute : public NameKeepingRoute, public ::testing::WithParamInterface<KeptUnreadableCase> {};

INSTANTIATE_TEST_SUITE_P(Records, KeptUnreadableRoute, ::testing::ValuesIn(kKeptUnreadableCases),
                         [](const auto& info) {
                             QString name = QString::fromUtf8(info.param.font).section(u'.', 0, 0).remove(u'-')
                                 + QString::fromUtf8(info.param.key);
                             return name.remove(u' ').toStdString();
                         });

TEST_P(KeptUnreadableRoute, TheRecordIsKeptAsReadUntilItsNameIsTyped)
{
    const KeptUnreadableCase& c = GetParam();
    const QString key = QString::fromUtf8(c.key);
    const QStringList source = LinesStartingWith(RecordLines(FixturePath(QString::fromUtf8(c.font))), key);
    ASSERT_EQ(source.size(), 1) << source.join(u'\n').toStdString();
    const QString sourceBytes = source[0].section(QStringLiteral(": "), 0, 1);

    // Saved with no name changed, by 名前を付けて保存, by the version typed on
    // the names page, and by OK in 詳細 with the version typed there: the
    // record's bytes as read, by fontTools and by the program's own reader,
    // and named so.
    CKivrelDoc* doc = OpenWithView(c.font);
    ASSERT_NE(doc, nullptr);
    for (int route = 0; route < 3; ++route) {
        SCOPED_TRACE(route);
        if (route == 0)
            SaveAsUnchanged(QStringLiteral("unchanged.otf"));
        else if (route == 1)
            SaveWithNoNameChanged(doc);
        else
            SaveWithVersionTypedInNameTable(doc);
        const QStringList unchanged = LinesStartingWith(RecordLines(doc->GetPathName()), key);
        ASSERT_EQ(unchanged.size(), 1) << unchanged.join(u'\n').toStdString();
        EXPECT_EQ(unchanged[0].section(QStringLiteral(": "), 0, 1), sourceBytes) << unchanged[0].toStdString();
        EXPECT_EQ(LinesStartingWith(OwnReaderRecordLines(doc->GetPathName()), key), QStringList{sourceBytes});
    }
    const QStringList kept = Named(QString::fromUtf8(kKeptAsReadHeading));
    const QStringList parts = key.split(u' ');
    const QString named = QStringLiteral("名前ID %1（%2, %3, 0x%4）：（読み込めないデータ）")
                              .arg(parts[3], parts[0], parts[1],
                                   QString::number(parts[2].toInt(), 16).toUpper().rightJustified(4, u'0'));
    EXPECT_TRUE(kept.contains(named)) << kept.join(u'\n').toStdString();

    // The name typed: the record holds it.
    recorder().clear();
    RenameAndSave(doc, [&c](QWidget* table) {
        QStringList typed;
        for (const char* text : c.typed)
            typed << QString::fromUtf8(text);
        TypeInRow(table, c.mnemonic, typed);
    });
    QStringList texts;
    for (const QString& line : LinesStartingWith(RecordLines(doc->GetPathName()), key))
        texts << line.section(QStringLiteral(": "), 2);
    EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.written)});
}

// A lone line feed or tab is no name, nor a line break in a name that
// allows none: the name table shows none, the save makes no record of it,
// the records stay as read, and the save calls them blank, not unreadable.
TEST_F(NameKeepingRoute, ABlankRecordIsNoNameAndMakesNoRecord)
{
    CKivrelDoc* doc = OpenWithView("names-kept-ja.otf");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ShownInNameTable({FontNameChecks::TableTrademarkJ, FontNameChecks::TableDesignerE,
                                FontNameChecks::TableDesignerJ, FontNameChecks::TableManufacturerE}),
              (QStringList{QString(), QString(), QString(), QString()}));
    const QStringList source = RecordLines(FixturePath(QStringLiteral("names-kept-ja.otf")));
    const char* const blanks[] = {"1 0 0 8: 0a: \\n", "3 1 1033 9: 0009: \\t", "3 1 1041 7: 000a: \\n",
                                  "3 1 1041 9: 000d000a: \\r\\n"};
    for (int route = 0; route < 2; ++route) {
        SCOPED_TRACE(route);
        if (route == 0)
            SaveWithNoNameChanged(doc);
        else
            SaveWithVersionTypedInNameTable(doc);
        const QStringList saved = RecordLines(doc->GetPathName());
        for (const char* blank : blanks) {
            EXPECT_TRUE(source.contains(QString::fromUtf8(blank))) << blank;
            EXPECT_TRUE(saved.contains(QString::fromUtf8(blank))) << blank << "\n" << saved.join(u'\n').toStdString();
        }
        for (const QString& line : saved) {
            if (source.contains(line))
                continue;
            QString text = line.section(QStringLiteral(": "), 2);
            EXPECT_FALSE(text.remove(QStringLiteral("\\n")).remove(QStringLiteral("\\r")).remove(QStringLiteral("\\t")).trimmed().isEmpty())
                << "a record made of a blank text: " << line.toStdString();
        }
    }
    // Named once, as blank.
    EXPECT_EQ(Named(QStringLiteral("次の名前レコードは、空白（スペース、タブ、改行）だけで名前を表さないため")),
              (QStringList{QStringLiteral("名前ID 8（1, 0, 0x0000）：（空白）"), QStringLiteral("名前ID 9（3, 1, 0x0409）：（空白）"),
                           QStringLiteral("名前ID 7（3, 1, 0x0411）：（空白）"), QStringLiteral("名前ID 9（3, 1, 0x0411）：（空白）")}));
    for (const QString& line : Named(QString::fromUtf8(kKeptAsReadHeading)))
        EXPECT_FALSE(line.startsWith(QStringLiteral("名前ID 8（1, 0,")) || line.startsWith(QStringLiteral("名前ID 9（")))
            << line.toStdString();
}

// A font named as one weight of a typographic family, its full names in
// other languages and a Korean family and typographic family: what each
// route of the name table keeps, drops and names.
struct TypographicCase {
    const char* route;
    std::function<void(QWidget* table)> typing;
    // "platform encoding language nameID: text" lines of the source.
    std::vector<const char*> kept;
    std::vector<const char*> dropped;
    // Texts no record of a family name ID (1, 16, 21) holds after the save.
    std::vector<const char*> noFamily;

    friend void PrintTo(const TypographicCase& c, std::ostream* os) { *os << c.route; }
};

const char* const kOtherLanguageFullNames[] = {"3 1 1031 4: KivrelTest AJ1 Small W3 Standard",
                                               "3 1 1036 4: KivrelTest AJ1 Small W3 Normal",
                                               "0 3 0 4: KivrelTest AJ1 Small W3"};

// The full names and the Korean trade mark, which no route below renames.
std::vector<const char*> WithFullNames(std::vector<const char*> lines)
{
    lines.insert(lines.end(), std::begin(kOtherLanguageFullNames), std::end(kOtherLanguageFullNames));
    lines.push_back("3 1 1042 7: 키브렐 시험은 상표입니다.");
    return lines;
}

const TypographicCase kTypographicCases[] = {
    // OK with nothing typed copies the PostScript name into the English full
    // name; that copy renames nothing.
    {"NothingTyped", [](QWidget* table) { TypeTo(table, [] {}); },
     WithFullNames({"3 1 1042 1: 키브렐 시험 소 W3", "3 1 1042 16: 키브렐 시험 소", "1 0 0 1: KivrelTest AJ1 Small W3"}),
     {}, {}},
    // The family renamed in both languages: no family record keeps the old
    // family, the Macintosh ones (which held the family) included; the
    // Korean family goes; the full names, not typed, stay, and so does the
    // Korean trade mark, a name that does not name the font, though the
    // trade mark was typed anew.
    {"FamilyRenamed",
     [](QWidget* table) {
         TypeInRow(table, Qt::Key_A, {QStringLiteral("ノヴァ試験小 W3"), QStringLiteral("NovaTest AJ1 Small W3")});
         TypeInRow(table, Qt::Key_T, {QStringLiteral("ノヴァは商標です。"), QStringLiteral("Nova is a trademark.")});
     },
     WithFullNames({"3 1 1042 16: 키브렐 시험 소"}), {"3 1 1042 1: 키브렐 시험 소 W3"},
     {"KivrelTest AJ1 Small W3", "キブレル試験小 W3"}},
    // The full name alone renamed in both languages (the Japanese one
    // typed, the English one following the PostScript name): the font is
    // not renamed, so other languages' full names, their own words for it,
    // stay; the one that held the old English full name itself goes.
    {"FullNamesRenamed",
     [](QWidget* table) {
         TypeInRow(table, Qt::Key_F, {QStringLiteral("ノヴァ試験小 W3")});
         TypeInRow(table, Qt::Key_P, {QStringLiteral("NovaTestAJ1Small-W3")});
     },
     {kOtherLanguageFullNames[0], kOtherLanguageFullNames[1], "3 1 1042 1: 키브렐 시험 소 W3", "3 1 1042 16: 키브렐 시험 소",
      "3 1 1042 7: 키브렐 시험은 상표입니다."},
     {kOtherLanguageFullNames[2]}, {}},
    // The typographic family renamed in both languages and the family in
    // Japanese alone: the Korean typographic family goes, the Korean family
    // (a family not renamed in every language) and the full names stay.
    {"TypographicFamilyRenamed",
     [](QWidget* table) {
         TypeInRow(table, Qt::Key_M, {QStringLiteral("ノヴァ試験小"), QStringLiteral("NovaTest AJ1 Small")});
         TypeInRow(table, Qt::Key_A, {QStringLiteral("ノヴァ試験小 W3")});
     },
     WithFullNames({"3 1 1042 1: 키브렐 시험 소 W3"}), {"3 1 1042 16: 키브렐 시험 소"},
     {"KivrelTest AJ1 Small", "キブレル試験小", "キブレル試験小 W3"}},
};

class TypographicFamilyRoute : public NameKeepingRoute, public ::testing::WithParamInterface<TypographicCase> {};

INSTANTIATE_TEST_SUITE_P(Routes, TypographicFamilyRoute, ::testing::ValuesIn(kTypographicCases),
                         [](const auto& info) { return std::string(info.param.route); });

// "platform encoding language nameID: text" of the record lines.
QStringList KeyAndText(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        out << WithoutBytes(line);
    return out;
}

TEST_P(TypographicFamilyRoute, WhatANameTableRouteRenamesIsDroppedAndNamedAndNothingElse)
{
    const TypographicCase& c = GetParam();
    const QString fixture = FixturePath(QStringLiteral("names-typo.otf"));
    CKivrelDoc* doc = OpenWithView("names-typo.otf");
    ASSERT_NE(doc, nullptr);
    RenameAndSave(doc, c.typing);
    const QStringList source = KeyAndText(RecordLines(fixture));
    const QStringList saved = KeyAndText(RecordLines(doc->GetPathName()));
    for (const char* line : c.kept) {
        EXPECT_TRUE(source.contains(QString::fromUtf8(line))) << line;
        EXPECT_TRUE(saved.contains(QString::fromUtf8(line))) << line << "\n" << saved.join(u'\n').toStdString();
    }
    QStringList expectedNamed;
    for (const char* line : c.dropped) {
        EXPECT_TRUE(source.contains(QString::fromUtf8(line))) << line;
        EXPECT_FALSE(saved.contains(QString::fromUtf8(line))) << line;
        const QStringList key = QString::fromUtf8(line).section(u':', 0, 0).split(u' ');
        expectedNamed << QStringLiteral("名前ID %1（%2, %3, 0x%4）：%5")
                             .arg(key[3], key[0], key[1],
                                  QString::number(key[2].toInt(), 16).toUpper().rightJustified(4, u'0'),
                                  QString::fromUtf8(line).section(QStringLiteral(": "), 1));
    }
    EXPECT_EQ(Named(QStringLiteral("次の名前レコードは、変更前の名前を表すため保存しません。")), expectedNamed);
    for (const QString& line : saved) {
        const QString nameId = line.section(u':', 0, 0).section(u' ', 3, 3);
        const QString text = line.section(QStringLiteral(": "), 1);
        for (const char* old : c.noFamily) {
            EXPECT_FALSE((nameId == u"1" || nameId == u"16" || nameId == u"21") && text == QString::fromUtf8(old))
                << line.toStdString();
        }
    }
    // fontconfig lists no family the user renamed away.
    const QStringList families = FontconfigNames(doc->GetPathName(), "family");
    for (const char* old : c.noFamily)
        EXPECT_FALSE(families.contains(QString::fromUtf8(old))) << families.join(u',').toStdString();
    const CheckerRun sanitized = RunOtsSanitize(doc->GetPathName());
    EXPECT_EQ(sanitized.exitCode, 0) << sanitized.output.toStdString();
}

// A Latin font whose English family alone is typed (the only family the
// name table lets it edit): its other languages' full names and its
// Japanese family stay; the family records that held the old English family
// go, and the save names every one of them.
TEST_F(NameKeepingRoute, ALatinFamilyTypedKeepsTheNamesItCannotEditAndNamesEveryRecordItDrops)
{
    const QString fixture = FixturePath(QStringLiteral("names-latin-translated.otf"));
    CKivrelDoc* doc = OpenWithView("names-latin-translated.otf");
    ASSERT_NE(doc, nullptr);
    RenameAndSave(doc, [](QWidget* table) { TypeInRow(table, Qt::Key_A, {QStringLiteral("NovaTest Latin")}); });
    const QStringList source = KeyAndText(RecordLines(fixture));
    const QStringList saved = KeyAndText(RecordLines(doc->GetPathName()));
    EXPECT_TRUE(saved.contains(QStringLiteral("3 1 1033 1: NovaTest Latin"))) << saved.join(u'\n').toStdString();
    for (const char* line : {"3 1 1041 1: キブレル試験ラテン", "3 1 1031 4: KivrelTest Latin 253 Standard",
                             "3 1 1036 4: KivrelTest Latin 253 Normal"}) {
        EXPECT_TRUE(source.contains(QString::fromUtf8(line))) << line;
        EXPECT_TRUE(saved.contains(QString::fromUtf8(line))) << line << "\n" << saved.join(u'\n').toStdString();
    }
    QStringList oldFamilies;
    for (const QString& line : source) {
        if (line.endsWith(QStringLiteral(" 1: KivrelTest Latin 253")) && !line.startsWith(QStringLiteral("3 1 1033 ")))
            oldFamilies << line;
    }
    ASSERT_GT(oldFamilies.size(), 10) << source.join(u'\n').toStdString();
    QStringList expectedNamed;
    for (const QString& line : oldFamilies) {
        EXPECT_FALSE(saved.contains(line)) << line.toStdString();
        const QStringList key = line.section(u':', 0, 0).split(u' ');
        if (key[0] == u"1")
            continue; // a Macintosh English family the save writes anew
        expectedNamed << QStringLiteral("名前ID 1（%1, %2, 0x%3）：KivrelTest Latin 253")
                             .arg(key[0], key[1], QString::number(key[2].toInt(), 16).toUpper().rightJustified(4, u'0'));
    }
    QStringList named = Named(QStringLiteral("次の名前レコードは、変更前の名前を表すため保存しません。"));
    named.sort();
    expectedNamed.sort();
    EXPECT_EQ(named, expectedNamed);
}

// A language-tag list damaged by a tag whose string runs past the table, or
// by a tag count larger than the table: the font opens, every record is
// read, and the save keeps the records, writes the damaged tags empty and
// names them.
TEST_F(NameKeepingRoute, AFaceWithADamagedLanguageTagOpensAndSavesItsRecords)
{
    const QString fixture = FixturePath(QStringLiteral("names-langtag-damaged.otf"));
    CKivrelDoc* doc = OpenWithView("names-langtag-damaged.otf");
    ASSERT_NE(doc, nullptr);
    RenameAndSave(doc, [](QWidget* table) {
        TypeInRow(table, Qt::Key_T, {QStringLiteral("キブレル商標"), QStringLiteral("Kivrel Mark")});
    });
    const QStringList saved = KeyAndText(RecordLines(doc->GetPathName()));
    for (const char* line : {"3 1 32768 1: 凱布雷爾試驗小", "3 1 32769 10: 키브렐 시험용 글꼴",
                             "3 1 32770 4: Kivrel Prueba Pequeña", "3 1 1033 7: Kivrel Mark"})
        EXPECT_TRUE(saved.contains(QString::fromUtf8(line))) << line << "\n" << saved.join(u'\n').toStdString();
    const CheckerRun tags = RunFontTools(QString::fromUtf8(kLangTagList), {doc->GetPathName()});
    ASSERT_EQ(tags.exitCode, 0) << tags.output.toStdString();
    EXPECT_EQ(tags.output.split(u'\n'), (QStringList{QStringLiteral("1"), QStringLiteral("[zh-Hant]"), QStringLiteral("[ko]"),
                                                     QStringLiteral("[]")}));
    const CheckerRun sanitized = RunOtsSanitize(doc->GetPathName());
    EXPECT_EQ(sanitized.exitCode, 0) << sanitized.output.toStdString();
    EXPECT_EQ(Named(QStringLiteral("次の言語タグは")), (QStringList{QStringLiteral("言語タグ 2（言語ID 0x8002）：位置 65280、長さ 4")}));

    // The file no longer holds the damage: the next save names nothing.
    recorder().clear();
    RenameAndSave(doc, [](QWidget* table) { TypeInRow(table, Qt::Key_T, {QStringLiteral("キブレル商標二")}); });
    EXPECT_TRUE(Named(QStringLiteral("次の言語タグは")).isEmpty());
}

// One face of damaged language tags leaves the collection open: the face
// list names both faces, and the damaged face opens with its names.
TEST_F(NameKeepingRoute, ACollectionWithAFaceOfDamagedLanguageTagsOpensThatFace)
{
    const QString fixture = FixturePath(QStringLiteral("names-langtag-damaged.ttc"));
    QStringList listed;
    ChooseFaceWhenAsked(1, listed);
    CKivrelDoc* doc = open(fixture);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("キブレル試験かな"), QStringLiteral("キブレル試験かな")}));
    EXPECT_EQ(doc->m_ttc.faceIndex, 1u);
    EXPECT_EQ(ShownInNameTable({FontNameChecks::TableFamilyJ, FontNameChecks::TableFamilyE}),
              (QStringList{QStringLiteral("キブレル試験かな"), QStringLiteral("KivrelTest Kana")}));
    EXPECT_EQ(doc->m_name.langTagsPastTable, 298);
}

// A font whose name table has damage other readers pass over, opened and
// saved through ファイル > 名前を付けて保存 with its names left as read.
class NameDamageRoute : public NameKeepingRoute {
protected:
    // 名前を付けて保存 answered with `name` in the test's folder; the path
    // answered, empty when the command could not be chosen.
    QString SaveAs(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        ModalRunner<CFilePrompt>::Install([path](CFilePrompt& prompt) {
            prompt.chosenPath = path;
            return int(IDOK);
        });
        if (!chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}))
            return {};
        settle();
        return path;
    }

    // Every message the save showed, for a failure's report.
    std::string Shown()
    {
        QStringList texts;
        for (const MessageRequest& message : recorder().messages())
            texts << message.text;
        return texts.join(QStringLiteral("\n---\n")).toStdString();
    }

    // The saved font: written, readable by fontTools, OTS and FreeType (whose
    // family list names the family where it read the name table), with every
    // record of `source` that the save did not name under `dropped` byte for
    // byte.
    void ExpectSavedKeeping(const QString& source, const QString& saved, const QStringList& dropped)
    {
        ASSERT_TRUE(QFileInfo::exists(saved)) << Shown();
        EXPECT_FALSE(QString::fromStdString(Shown()).contains(QStringLiteral("保存できません"))) << Shown();
        const QStringList before = RecordLines(source), after = RecordLines(saved);
        ASSERT_FALSE(after.isEmpty());
        // fontTools' warnings about the damage come with the records.
        const QRegularExpression record(QStringLiteral("^\\d+ \\d+ \\d+ \\d+: "));
        for (const QString& line : before) {
            if (record.match(line).hasMatch() && !dropped.contains(line.section(u':', 0, 0)))
                EXPECT_TRUE(after.contains(line)) << line.toStdString();
        }
        const CheckerRun sanitized = RunOtsSanitize(saved);
        EXPECT_EQ(sanitized.exitCode, 0) << sanitized.output.toStdString();
        EXPECT_TRUE(FontconfigNames(saved, "family").contains(QStringLiteral("キブレル試験小")))
            << FontconfigNames(saved, "family").join(u',').toStdString();
    }
};

class TagCountRoute : public NameDamageRoute, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Counts, TagCountRoute, ::testing::Values(1000, 17000, 65535));

// Four readable tags and a count of thousands: the save writes the four,
// and of the tags past the table only those up to the one a record uses
// (tag 6), empty; the editor's own record for any language (0xFFFF) asks
// for none. The records under every tag are kept, and the tags past the
// table are named.
TEST_P(TagCountRoute, AFontCountingMoreTagsThanItHoldsSavesTheTagsItsRecordsUse)
{
    const int count = GetParam();
    const QString font = QStringLiteral("names-tagcount-%1.otf").arg(count);
    const QString fixture = FixturePath(font);
    CKivrelDoc* doc = OpenWithView(font.toUtf8().constData());
    ASSERT_NE(doc, nullptr);
    const QString saved = SaveAs(QStringLiteral("saved.otf"));
    ExpectSavedKeeping(fixture, saved, {});
    EXPECT_EQ(doc->GetPathName(), saved);

    const CheckerRun tags = RunFontTools(QString::fromUtf8(kLangTagList), {saved});
    ASSERT_EQ(tags.exitCode, 0) << tags.output.toStdString();
    EXPECT_EQ(tags.output.split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("1"), QStringLiteral("[zh-Hant]"), QStringLiteral("[ko]"), QStringLiteral("[es]"),
                           QStringLiteral("[fr]"), QStringLiteral("[]"), QStringLiteral("[]"), QStringLiteral("[]")}));
    const QStringList records = KeyAndText(RecordLines(saved));
    for (const char* line : {"3 1 32768 4: 凱布雷爾試驗小 標準", "3 1 32771 4: Kivrel Essai Petit", "3 1 32774 10: Past the table",
                             "1 1 65535 20: KivrelTestAJ1Small"})
        EXPECT_TRUE(records.contains(QString::fromUtf8(line))) << line << "\n" << records.join(u'\n').toStdString();
    EXPECT_EQ(Named(QStringLiteral("次の言語タグは")),
              QStringList{QStringLiteral("言語タグ 4～%1（言語ID 0x8004～0x%2）：タグの数 %3 がテーブルに収まりません")
                              .arg(count - 1)
                              .arg(QString::number(std::min(0x8000 + count - 1, 0xFFFF), 16).toUpper())
                              .arg(count)});

    // Saved, the table holds every tag it counts: the next save names none
    // and writes the same tags.
    recorder().clear();
    const QString again = SaveAs(QStringLiteral("again.otf"));
    EXPECT_TRUE(Named(QStringLiteral("次の言語タグは")).isEmpty());
    EXPECT_EQ(RunFontTools(QString::fromUtf8(kLangTagList), {again}).output, tags.output);
}

// A record whose string runs past the table, by its offset, its length, or
// a string storage said to start past the table: the font opens with the
// other records' names, and the save names the records it cannot keep. A
// name the editor writes (the Windows Japanese full name) is written from
// the name shown; one it does not (a description) is gone. (A font none of
// whose records can be read takes its CFF's names, below.)
struct PastRecordCase {
    const char* font;
    // "platform encoding language nameID" of the records left out; none for
    // every record.
    std::vector<const char*> past;
    // Of those, the records the save writes anew, as "key: text".
    std::vector<const char*> writtenAnew;
    bool familyShown;

    friend void PrintTo(const PastRecordCase& c, std::ostream* os) { *os << c.font; }
};

const PastRecordCase kPastRecordCases[] = {
    {"names-past-offset.otf", {"3 1 1041 4"}, {"3 1 1041 4: キブレル試験小"}, true},
    {"names-past-length.otf", {"3 1 1033 10"}, {}, true},
};

class PastRecordRoute : public NameDamageRoute, public ::testing::WithParamInterface<PastRecordCase> {};

INSTANTIATE_TEST_SUITE_P(Fonts, PastRecordRoute, ::testing::ValuesIn(kPastRecordCases), [](const auto& info) {
    return QString::fromUtf8(info.param.font).section(u'.', 0, 0).remove(u'-').toStdString();
});

// The name table's records in file order as "platform encoding language
// nameID offset length", whether or not their strings lie inside it.
const char* const kRecordFields = R"(
import struct, sys
from fontTools.ttLib import TTFont
data = TTFont(sys.argv[1]).reader['name']
count = struct.unpack('>H', data[2:4])[0]
for i in range(count):
    print('%d %d %d %d %d %d' % struct.unpack('>6H', data[6 + 12 * i:18 + 12 * i]))
)";

TEST_P(PastRecordRoute, TheFontOpensWithoutTheRecordAndTheSaveNamesIt)
{
    const PastRecordCase& c = GetParam();
    const QString fixture = FixturePath(QString::fromUtf8(c.font));
    const CheckerRun fields = RunFontTools(QString::fromUtf8(kRecordFields), {fixture});
    ASSERT_EQ(fields.exitCode, 0) << fields.output.toStdString();
    QStringList past, pastLines;
    for (const QString& line : fields.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ');
        const QString key = f.mid(0, 4).join(u' ');
        if (c.past.empty() || std::find(c.past.begin(), c.past.end(), key.toStdString()) != c.past.end()) {
            past << key;
            pastLines << QStringLiteral("名前ID %1（%2, %3, 0x%4）：位置 %5、長さ %6")
                             .arg(f[3], f[0], f[1], QString::number(f[2].toInt(), 16).toUpper().rightJustified(4, u'0'), f[5], f[4]);
        }
    }
    ASSERT_FALSE(past.isEmpty());

    CKivrelDoc* doc = OpenWithView(c.font);
    ASSERT_NE(doc, nullptr) << Shown();
    const QString family = QStringLiteral("キブレル試験小");
    EXPECT_EQ(ShownInNameTable({FontNameChecks::TableFamilyJ}), QStringList{c.familyShown ? family : QString()});
    QString saved;
    if (c.familyShown) {
        saved = SaveAs(QStringLiteral("saved.otf"));
    } else {
        RenameAndSave(doc, [family](QWidget* table) {
            TypeInRow(table, Qt::Key_A, {family, QStringLiteral("KivrelTest AJ1 Small")});
        });
        saved = doc->GetPathName();
    }
    ExpectSavedKeeping(fixture, saved, past);
    QStringList writtenAnew;
    for (const QString& key : past)
        writtenAnew << KeyAndText(LinesStartingWith(RecordLines(saved), key));
    QStringList expected;
    for (const char* line : c.writtenAnew)
        expected << QString::fromUtf8(line);
    EXPECT_EQ(writtenAnew, expected);
    EXPECT_EQ(Named(QStringLiteral("次の名前レコードは、文字列が名前テーブルの範囲外にあるため")), pastLines);

    // Saved, the font holds no such record: the next save names none.
    recorder().clear();
    SaveAs(QStringLiteral("again.otf"));
    EXPECT_TRUE(Named(QStringLiteral("次の名前レコードは、文字列が名前テーブルの範囲外にあるため")).isEmpty());
}

// A collection whose faces hold a record past the table, a storage past it
// and a count of 17,000 tags: the face list names every face (the one
// without a readable name as "????"), and each face chosen opens with the
// names the others read it by.
class PastRecordCollectionRoute : public NameDamageRoute, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Faces, PastRecordCollectionRoute, ::testing::Range(0, 4));

TEST_P(PastRecordCollectionRoute, EveryFaceIsListedAndOpens)
{
    const int face = GetParam();
    QStringList listed;
    ChooseFaceWhenAsked(face, listed);
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("names-past.ttc")));
    ASSERT_NE(doc, nullptr) << Shown();
    ASSERT_NE(view(), nullptr);
    const QString kana = QStringLiteral("キブレル試験かな");
    EXPECT_EQ(listed, (QStringList{kana, kana, QStringLiteral("????"), kana}));
    EXPECT_EQ(doc->m_ttc.faceIndex, uint32_t(face));
    // The face whose records all lie past its table shows its CFF's names.
    EXPECT_EQ(ShownInNameTable({FontNameChecks::TableFullJ}), QStringList{face == 2 ? QStringLiteral("KivrelTest Kana") : kana});
}

// A name no Japanese record gives (each Japanese record of one platform
// unreadable and none on the other, or no Japanese record at all): the
// Japanese field shows the English name, and no save makes a Japanese record
// of it, saved unchanged or after OK in 詳細; the user's own Japanese name is
// written once typed.
class StandInJapaneseRoute : public NameKeepingRoute, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Fonts, StandInJapaneseRoute,
                         ::testing::Values("names-ja-unreadable-win.otf", "names-ja-unreadable-mac.otf",
                                           "names-unicode-only.otf"),
                         [](const auto& info) {
                             return QString::fromUtf8(info.param).section(u'.', 0, 0).remove(u'-').toStdString();
                         });

// The Japanese records of the file that the source lacks byte for byte,
// from fontTools and from the program's own reader, but those of the names
// held once for every language (subfamily, version, PostScript name).
QStringList JapaneseRecordsMade(const QStringList& source, const QStringList& saved)
{
    QStringList made;
    for (const QString& line : saved) {
        const QStringList key = line.section(u':', 0, 0).split(u' ');
        const bool japanese = (key[0] == u"3" && key[2] == u"1041") || (key[0] == u"1" && key[2] == u"11");
        if (japanese && !QStringList{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("6")}.contains(key[3]) && !source.contains(line))
            made << line;
    }
    return made;
}

TEST_P(StandInJapaneseRoute, NoJapaneseRecordIsMadeOfTheEnglishNameUntilTheUserTypesOne)
{
    const char* font = GetParam();
    const QString fixture = FixturePath(QString::fromUtf8(font));
    CKivrelDoc* doc = OpenWithView(font);
    ASSERT_NE(doc, nullptr);
    const QStringList source = KeysAndBytes(RecordLines(fixture));
    QStringList shown;
    for (int route = 0; route < 2; ++route) {
        SCOPED_TRACE(route);
        if (route == 0) {
            SaveAsUnchanged(QStringLiteral("unchanged.otf"));
        } else {
            RenameAndSave(doc, [&shown](QWidget* table) {
                for (int control : {FontNameChecks::TableFamilyJ, FontNameChecks::TableFullJ})
                    shown << table->findChild<QLineEdit*>(QString::number(control))->text();
                TypeInRow(table, Qt::Key_V, {QStringLiteral("Version 1.02")});
            });
            EXPECT_EQ(shown, (QStringList{QStringLiteral("KivrelTest AJ1 Small"), QStringLiteral("KivrelTestAJ1Small")}));
        }
        const QStringList saved = KeysAndBytes(RecordLines(doc->GetPathName()));
        EXPECT_EQ(JapaneseRecordsMade(source, saved), QStringList()) << saved.join(u'\n').toStdString();
        EXPECT_EQ(JapaneseRecordsMade(source, OwnReaderRecordLines(doc->GetPathName())), QStringList());
        // Every source record stands as read (the version aside).
        for (const QString& line : source) {
            if (line.section(u':', 0, 0).section(u' ', 3) != u"5")
                EXPECT_TRUE(saved.contains(line)) << line.toStdString();
        }
    }
    // No save dropped a record but the version's, which the user typed.
    for (const MessageRequest& message : recorder().messages()) {
        for (const QString& paragraph : message.text.split(QStringLiteral("\n\n"))) {
            if (!paragraph.section(u'\n', 0, 0).contains(QStringLiteral("保存しません")))
                continue;
            for (const QString& line : paragraph.split(u'\n').mid(1))
                EXPECT_TRUE(line.startsWith(QStringLiteral("名前ID 5（"))) << message.text.toStdString();
        }
    }

    // A Japanese family typed is the font's Japanese family on both
    // platforms; the other Japanese names are still none.
    RenameAndSave(doc, [](QWidget* table) { TypeInRow(table, Qt::Key_A, {QStringLiteral("ノヴァ試験小")}); });
    const QStringList texts = KeyAndText(RecordLines(doc->GetPathName()));
    for (const char* line : {"3 1 1041 1: ノヴァ試験小", "1 1 11 1: ノヴァ試験小"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(line))) << line << "\n" << texts.join(u'\n').toStdString();
    for (const QString& line : JapaneseRecordsMade(source, KeysAndBytes(RecordLines(doc->GetPathName()))))
        EXPECT_EQ(line.section(u':', 0, 0).section(u' ', 3), u"1") << line.toStdString();
}

// A symbol font is edited in English alone, as a Latin font is: OK in 詳細,
// with nothing typed, the version typed or the English family typed, keeps
// every Japanese record as the font gave it, and makes none where it gave
// none.
class SymbolFontNamesRoute : public NameKeepingRoute, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Fonts, SymbolFontNamesRoute, ::testing::Values("symbol-japanese.otf", "symbol.otf"),
                         [](const auto& info) {
                             return QString::fromUtf8(info.param).section(u'.', 0, 0).remove(u'-').toStdString();
                         });

TEST_P(SymbolFontNamesRoute, OkInTheNameTableKeepsEveryJapaneseRecordAsTheFontGaveIt)
{
    const char* font = GetParam();
    const QString fixture = FixturePath(QString::fromUtf8(font));
    CKivrelDoc* doc = OpenWithView(font);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_FontKind, 2);
    auto japaneseOf = [](const QStringList& lines) {
        QStringList japanese;
        for (const QString& line : lines) {
            const QStringList key = line.section(u':', 0, 0).split(u' ');
            if ((key[0] == u"3" && key[2] == u"1041") || (key[0] == u"1" && key[2] == u"11"))
                japanese << line;
        }
        return japanese;
    };
    const QStringList source = japaneseOf(KeysAndBytes(RecordLines(fixture)));
    const std::function<void(QWidget*)> routes[] = {
        [](QWidget* table) { TypeTo(table, [] {}); },
        [](QWidget* table) { TypeInRow(table, Qt::Key_V, {QStringLiteral("Version 1.02")}); },
        [](QWidget* table) { TypeInRow(table, Qt::Key_A, {QStringLiteral("NovaTest Symbol")}); },
    };
    for (int route = 0; route < 3; ++route) {
        SCOPED_TRACE(route);
        RenameAndSave(doc, routes[route]);
        const QString saved = route == 0 ? SaveAsUnchanged(QStringLiteral("saved.otf")) : doc->GetPathName();
        const QStringList lines = KeysAndBytes(RecordLines(saved));
        // Ignore the version's and PostScript name's records, held once for
        // every language.
        auto named = [](const QStringList& all) {
            QStringList out;
            for (const QString& line : all) {
                if (!QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("20")}.contains(line.section(u':', 0, 0).section(u' ', 3)))
                    out << line;
            }
            return out;
        };
        EXPECT_EQ(named(japaneseOf(lines)), named(source)) << lines.join(u'\n').toStdString();
        EXPECT_EQ(named(japaneseOf(OwnReaderRecordLines(saved))), named(source));
    }
    const QStringList texts = KeyAndText(RecordLines(doc->GetPathName()));
    EXPECT_TRUE(texts.contains(QStringLiteral("3 1 1033 1: NovaTest Symbol"))) << texts.join(u'\n').toStdString();
}

// Saves in which the user changes no name: 名前を付けて保存, an outline edit
// and Ctrl+S, OK on フォント情報 and OK in 詳細 with nothing typed. Each
// writes every record as the font holds it, byte for byte, whatever view of
// the names the editor shows: a blank record after the name it repeats
// never takes its place, a name given in Japanese alone makes no English
// record (nor one in English alone a Japanese record), a notice longer than
// a user may type is written as read, and a font named in no Japanese gets
// no Japanese record, the Macintosh CID font name included.
struct AsReadCase {
    const char* font;
    // "platform encoding language nameID" of blank records that repeat a
    // key after its name: the save drops them and names them so.
    std::vector<const char*> blankDuplicates;
    // "key: hex" of the record a save makes: the Macintosh CID font name of
    // a font named in Japanese that lacks one.
    const char* made;
    // The routes through the sheets, whose fields must show the font's names
    // uncut and pass their checks untouched.
    bool sheets;

    friend void PrintTo(const AsReadCase& c, std::ostream* os) { *os << c.font; }
};

const char* const kMacCidFontName = "1 1 65535 20: 4b697672656c54657374414a31536d616c6c";

const AsReadCase kAsReadCases[] = {
    {"names-blank-after.otf", {"3 1 1033 1", "3 1 1041 4", "1 0 0 0"}, kMacCidFontName, true},
    {"names-ja-only.otf", {}, kMacCidFontName, true},
    {"names-ja-family-only.otf", {}, kMacCidFontName, true},
    // The sheets' notice fields cut the notice to their length on show, so
    // their OK still stores it cut: only the routes that show no field.
    {"names-long-notice.otf", {}, kMacCidFontName, false},
    {"names-en-only.otf", {}, nullptr, true},
    {"symbol.otf", {}, nullptr, true},
};

class NamesAsReadRoute : public NameDamageRoute, public ::testing::WithParamInterface<AsReadCase> {};

INSTANTIATE_TEST_SUITE_P(Fonts, NamesAsReadRoute, ::testing::ValuesIn(kAsReadCases), [](const auto& info) {
    return QString::fromUtf8(info.param.font).section(u'.', 0, 0).remove(u'-').toStdString();
});

TEST_P(NamesAsReadRoute, ASaveThatChangesNoNameWritesEveryRecordAsRead)
{
    const AsReadCase& c = GetParam();
    CKivrelDoc* doc = OpenWithView(c.font);
    ASSERT_NE(doc, nullptr);
    QStringList expected;
    QStringList blankLines;
    for (const QString& line : KeysAndBytes(RecordLines(FixturePath(QString::fromUtf8(c.font))))) {
        const QString key = line.section(u':', 0, 0);
        const bool blank = QStringLiteral("0020 3000 09").split(u' ').contains(line.section(QStringLiteral(": "), 1));
        if (blank && std::find(c.blankDuplicates.begin(), c.blankDuplicates.end(), key.toStdString()) != c.blankDuplicates.end())
            continue;
        expected << line;
    }
    if (c.made)
        expected << QString::fromUtf8(c.made);
    expected.sort();
    const std::function<void()> routes[] = {
        [this] { SaveAsUnchanged(QStringLiteral("saved.otf")); },
        [this] {
            pressOnView(Qt::Key_A, Qt::ControlModifier);
            pressOnView(Qt::Key_Delete, Qt::NoModifier);
            pressOnView(Qt::Key_S, Qt::ControlModifier);
        },
        [this, doc] { EditFontInfoAndSave(doc, [](QWidget* sheet) { Click(sheet, "ok"); return true; }); },
        [this, doc] { RenameAndSave(doc, [](QWidget* table) { TypeTo(table, [] {}); }); },
    };
    for (int route = 0; route < (c.sheets ? 4 : 2); ++route) {
        SCOPED_TRACE(route);
        recorder().clear();
        routes[route]();
        ASSERT_FALSE(doc->IsModified()) << Shown();
        // Added and dropped records, as "key: hex: text" where fontTools reads them.
        const QStringList lines = RecordLines(doc->GetPathName());
        auto differences = [&expected, &lines](const QStringList& keysAndBytes) {
            QStringList changed;
            for (const QString& line : lines) {
                if (!expected.contains(line.section(QStringLiteral(": "), 0, 1)))
                    changed << QStringLiteral("added ") + line;
            }
            for (const QString& line : expected) {
                if (!keysAndBytes.contains(line))
                    changed << QStringLiteral("dropped ") + line;
            }
            return changed;
        };
        EXPECT_EQ(differences(KeysAndBytes(lines)), QStringList());
        QStringList own = OwnReaderRecordLines(doc->GetPathName());
        own.sort();
        EXPECT_EQ(own, expected);
        EXPECT_FALSE(QString::fromStdString(Shown()).contains(QStringLiteral("長すぎます"))) << Shown();
        if (route == 0) {
            QStringList named;
            for (const char* key : c.blankDuplicates) {
                const QStringList f = QString::fromUtf8(key).split(u' ');
                named << QStringLiteral("名前ID %1（%2, %3, 0x%4）：（空白）")
                             .arg(f[3], f[0], f[1], QString::number(f[2].toInt(), 16).toUpper().rightJustified(4, u'0'));
            }
            QStringList dropped = Named(QStringLiteral("同じ種類の名前レコードが複数あるため"));
            dropped.sort();
            named.sort();
            EXPECT_EQ(dropped, named) << Shown();
        }
    }
}

// A font none of whose records can be read, its string storage said to start
// past the table, keeps the names its CFF gives: the name table shows them,
// and a save writes them as Windows English records (and the Macintosh
// English ones made of them), names what it made, and makes no Japanese
// record of them.
TEST_F(NameDamageRoute, AFontThatLostEveryNameRecordSavesTheNamesOfItsCff)
{
    CKivrelDoc* doc = OpenWithView("names-past-storage.otf");
    ASSERT_NE(doc, nullptr) << Shown();
    EXPECT_EQ(ShownInNameTable({FontNameChecks::TableFamilyE, FontNameChecks::TableFullE, FontNameChecks::TablePostScript,
                                FontNameChecks::Version}),
              (QStringList{QStringLiteral("KivrelTest AJ1 Small"), QStringLiteral("KivrelTest AJ1 Small"),
                           QStringLiteral("KivrelTestAJ1Small"), QStringLiteral("Version 12.500")}));
    const QString saved = SaveAs(QStringLiteral("saved.otf"));
    ASSERT_FALSE(doc->IsModified()) << Shown();
    const QStringList windows = {QStringLiteral("3 1 1033 0: Test font generated for the Kivrel test suite."),
                                 QStringLiteral("3 1 1033 1: KivrelTest AJ1 Small"), QStringLiteral("3 1 1033 2: Regular"),
                                 QStringLiteral("3 1 1033 4: KivrelTest AJ1 Small"), QStringLiteral("3 1 1033 5: Version 12.500"),
                                 QStringLiteral("3 1 1033 6: KivrelTestAJ1Small")};
    QStringList expected = windows;
    for (const QString& line : windows) {
        if (line.section(u' ', 3, 3) != u"4:")
            expected << QStringLiteral("1 0 0 ") + line.section(u' ', 3);
    }
    expected << QStringLiteral("1 0 0 4: KivrelTest AJ1 Small");
    expected.sort();
    QStringList texts = KeyAndText(RecordLines(saved));
    texts.sort();
    EXPECT_EQ(texts, expected);
    QStringList made;
    for (const QString& line : windows) {
        const QString key = line.section(u':', 0, 0);
        QString text = line.section(QStringLiteral(": "), 1);
        if (text.size() > 40)
            text = text.left(40) + QStringLiteral("…");
        made << QStringLiteral("名前ID %1（3, 1, 0x0409）：%2").arg(key.section(u' ', 3), text);
    }
    EXPECT_EQ(Named(QStringLiteral("名前テーブルに読み込める名前がないため")), made);
    const CheckerRun fields = RunFontTools(QString::fromUtf8(kRecordFields), {FixturePath(QStringLiteral("names-past-storage.otf"))});
    EXPECT_EQ(Named(QStringLiteral("次の名前レコードは、文字列が名前テーブルの範囲外にあるため")).size(),
              fields.output.split(u'\n', Qt::SkipEmptyParts).size());
    EXPECT_TRUE(FontconfigNames(saved, "family").contains(QStringLiteral("KivrelTest AJ1 Small")))
        << FontconfigNames(saved, "family").join(u',').toStdString();
    EXPECT_EQ(RunOtsSanitize(saved).exitCode, 0);

    // Saved again, the records stand as they are, and nothing is named.
    recorder().clear();
    SaveAs(QStringLiteral("again.otf"));
    QStringList again = KeyAndText(RecordLines(m_dir.filePath(QStringLiteral("again.otf"))));
    again.sort();
    EXPECT_EQ(again, expected);
    EXPECT_TRUE(recorder().messages().empty()) << Shown();
}

} // namespace

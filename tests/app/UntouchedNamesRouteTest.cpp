// フォント情報 and its 詳細 dialog ended with OK as a user ends them: names
// longer than their fields take, or ending in spaces, come through the save
// byte for byte (by fontTools and by the program's own reader) while nobody
// types in them, and OK with nothing typed leaves the font unmarked. A line
// gap typed beside them saves them as read too. A Japanese full name typed
// makes no Japanese typographic family where the font has one in English
// alone.

#include "OwnNameRecords.h"
#include "common/MainWindowFixture.h"
#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"
#include "sheets/FontCheckers.h"
#include "sheets/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// Every name record as "platform encoding language nameID: hex", then the
// CFF FontName and FullName, then hhea's ascender, descender and line gap.
const char* const kNamesAndMetrics = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
for r in font['name'].names:
    print('%d %d %d %d: %s' % (r.platformID, r.platEncID, r.langID, r.nameID, r.string.hex()))
cff = font['CFF '].cff
print('CFF %s / %s' % (cff.fontNames[0], cff.topDictIndex[0].FullName))
print('hhea %d %d %d' % (font['hhea'].ascent, font['hhea'].descent, font['hhea'].lineGap))
)";

struct FontReading {
    QStringList records; // "platform encoding language nameID: hex"
    QString cffNames;
    QStringList hhea; // ascender, descender, line gap
};

FontReading ReadNamesAndMetrics(const QString& font)
{
    const CheckerRun run = RunFontTools(QString::fromUtf8(kNamesAndMetrics), {font});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // fontTools' warnings (a format 1 table's string offset, which it does
    // not expect past the tags) are no records.
    static const QRegularExpression recordLine(QStringLiteral("^\\d+ \\d+ \\d+ \\d+: "));
    FontReading reading;
    for (const QString& line : run.output.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("CFF ")))
            reading.cffNames = line.mid(4);
        else if (line.startsWith(QStringLiteral("hhea ")))
            reading.hhea = line.mid(5).split(u' ');
        else if (recordLine.match(line).hasMatch())
            reading.records << line;
    }
    return reading;
}

// Keys go to the window that has come up once it is the active one.
void KeysToWindow(QWidget* window, const std::function<void()>& keys)
{
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([window] {
        return QApplication::activeWindow() == window && window->isAncestorOf(QApplication::focusWidget());
    }));
    keys();
}

// The field clicked, its text selected and typed over; text other than
// ASCII arrives as an input method commits it.
void TypeOverField(QWidget* dialog, int control, const QString& text)
{
    auto* field = dialog->findChild<QLineEdit*>(QString::number(control));
    ASSERT_NE(field, nullptr) << control;
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        QTest::keyClicks(field, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
    }
}

class FontInformationRoute : public MainWindowTest {
public:
    // The routes below drive the sheet through these.
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install({});
        MainWindowTest::TearDown();
    }

    CKivrelDoc* OpenWithView(const char* fixture)
    {
        CKivrelDoc* doc = open(FixturePath(QString::fromUtf8(fixture)));
        return doc && view() ? doc : nullptr;
    }

    // 設定 > フォント情報, `onSheet`, then OK. A sheet that refuses its OK is
    // a failure (with what it said) and is cancelled.
    void FontInformation(const std::function<void(QWidget* sheet)>& onSheet)
    {
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        bool done = false;
        WhenModal([this, &done, onSheet](QWidget* sheet) {
            onSheet(sheet);
            Click(sheet, "ok");
            if (sheet->isVisible()) {
                ADD_FAILURE() << "OK was refused: " << LastMessage();
                Click(sheet, "cancel");
            }
            done = true;
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("設定(&S)"), QStringLiteral("フォント情報(&F)...")}));
        EXPECT_TRUE(done);
    }

    // In the sheet: Alt+D for 詳細..., `inTable`, then Enter there. A table
    // that refuses its OK is a failure and is cancelled.
    void NameTable(QWidget* sheet, const std::function<void(QWidget* table)>& inTable)
    {
        bool closed = false;
        WhenModal([this, &closed, inTable](QWidget* table) {
            inTable(table);
            KeysToWindow(table, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
            if (table->isVisible()) {
                ADD_FAILURE() << "OK in the name table was refused: " << LastMessage();
                Click(table, "cancel");
            }
            closed = true;
        }, sheet);
        KeysToWindow(sheet, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier); });
        EXPECT_TRUE(QTest::qWaitFor([&closed, sheet] { return closed && QApplication::activeModalWidget() == sheet; }));
    }

    // ファイル > 名前を付けて保存 into a new file of the test's folder.
    QString SaveAs(const QString& name)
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

    std::string LastMessage() { return recorder().empty() ? std::string("(nothing said)") : recorder().last().text.toStdString(); }

    // Ctrl+H in the glyph view for 文字情報, its vertical page shown where it
    // has one, then OK. A sheet that refuses its OK is a failure and is
    // cancelled.
    void CharInformationOk();
    void PressOnView(int key, Qt::KeyboardModifiers modifiers) { pressOnView(key, modifiers); }
};

void ShowSheetTab(QWidget* sheet, int index);

void FontInformationRoute::CharInformationOk()
{
    bool closed = false;
    WhenModal([&closed](QWidget* sheet) {
        auto* tabs = sheet->findChild<QTabBar*>(QStringLiteral("tabs"));
        if (tabs && tabs->count() > 1)
            ShowSheetTab(sheet, 1);
        Click(sheet, "ok");
        closed = !sheet->isVisible();
        if (!closed)
            Click(sheet, "cancel");
    });
    pressOnView(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(closed) << "文字情報 refused its OK: " << LastMessage();
}

void ShowSheetTab(QWidget* sheet, int index)
{
    auto* tabs = sheet->findChild<QTabBar*>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Fonts whose names the fields cannot show whole or would trim, each with a
// record in another language holding the same text (a record that a
// changed name would make stale).
const char* const kUntouchedNameFonts[] = {
    // A 35-character PostScript and English full name; the fields take 31.
    "names-long-english.otf",
    // An English family and full name longer than 31 characters, with spaces.
    "names-long-spaced.otf",
    // A Japanese family and full name of 32 characters (64 bytes).
    "names-long-japanese.otf",
    // A Latin font's version and copyright ending in a space, as TLWG's Thai
    // fonts give theirs, and a descent deeper than the metrics page takes.
    "names-trailing-spaces.otf",
    // Real names: (c) and (tm) signs, Hangul among them.
    "noto-names.otf",
    // An English family and full name in Japanese, in Macintosh records
    // alone: the English fields show them.
    "names-en-mac-japanese.otf",
};

// The routes through the sheet that end with its OK; `marks` when the route
// changes the font (the line gap typed).
struct SheetRoute {
    const char* name;
    std::function<void(FontInformationRoute& test, QWidget* sheet)> onSheet;
    bool marks;
};

const SheetRoute kSheetRoutes[] = {
    {"FontInformationOk", [](FontInformationRoute&, QWidget*) {}, false},
    {"NameTableOk", [](FontInformationRoute& test, QWidget* sheet) { test.NameTable(sheet, [](QWidget*) {}); }, false},
    {"MetricsDetailOk",
     [](FontInformationRoute&, QWidget* sheet) {
         ShowSheetTab(sheet, 1);
         bool closed = false;
         WhenModal([&closed](QWidget* detail) {
             Click(detail, "ok");
             if (detail->isVisible()) {
                 ADD_FAILURE() << "OK in メトリクス詳細 was refused";
                 static_cast<QDialog*>(detail)->reject();
             }
             closed = true;
         }, sheet);
         KeysToWindow(sheet, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier); });
         EXPECT_TRUE(QTest::qWaitFor([&closed, sheet] { return closed && QApplication::activeModalWidget() == sheet; }));
     },
     false},
    {"LineGapTypedEveryPageVisited",
     [](FontInformationRoute&, QWidget* sheet) {
         ShowSheetTab(sheet, 1);
         TypeOverField(sheet, 1040, QStringLiteral("100"));
         ShowSheetTab(sheet, 2);
         ShowSheetTab(sheet, 0);
     },
     true},
};

class UntouchedNamesRoute : public FontInformationRoute,
                            public ::testing::WithParamInterface<std::tuple<const char*, size_t>> {};

INSTANTIATE_TEST_SUITE_P(Fonts, UntouchedNamesRoute,
                         ::testing::Combine(::testing::ValuesIn(kUntouchedNameFonts),
                                            ::testing::Range(size_t(0), std::size(kSheetRoutes))),
                         [](const auto& info) {
                             return QString::fromUtf8(std::get<0>(info.param)).section(u'.', 0, 0).remove(u'-').toStdString()
                                 + "_" + kSheetRoutes[std::get<1>(info.param)].name;
                         });

// Against an unchanged 名前を付けて保存 of the font: every record the font
// had is kept byte for byte by such a save, and the route's save is that
// save, byte for byte.
TEST_P(UntouchedNamesRoute, OkWithNothingTypedKeepsEveryNameByteForByte)
{
    const auto& [font, routeIndex] = GetParam();
    const SheetRoute& route = kSheetRoutes[routeIndex];
    const QString fixture = FixturePath(QString::fromUtf8(font));
    const FontReading source = ReadNamesAndMetrics(fixture);
    ASSERT_FALSE(source.records.isEmpty());
    CKivrelDoc* doc = OpenWithView(font);
    ASSERT_NE(doc, nullptr);
    const QString unchangedPath = SaveAs(QStringLiteral("unchanged.otf"));
    const FontReading unchanged = ReadNamesAndMetrics(unchangedPath);
    for (const QString& record : source.records)
        EXPECT_TRUE(unchanged.records.contains(record)) << "an unchanged save lost " << record.toStdString();

    FontInformation([this, &route](QWidget* sheet) { route.onSheet(*this, sheet); });
    EXPECT_EQ(doc->IsModified(), route.marks);
    QString saved;
    if (route.marks) {
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(doc->IsModified());
        saved = doc->GetPathName();
    } else {
        saved = SaveAs(QStringLiteral("untouched.otf"));
    }
    const FontReading after = ReadNamesAndMetrics(saved);
    EXPECT_EQ(after.records, unchanged.records);
    EXPECT_EQ(OwnReaderRecordLines(saved), OwnReaderRecordLines(unchangedPath));
    EXPECT_EQ(after.cffNames, source.cffNames);
    // hhea's ascender and descender stay as the font gave them beside the
    // typographic ones; the line gap is what was typed.
    ASSERT_EQ(after.hhea.size(), 3);
    EXPECT_EQ(after.hhea.mid(0, 2), source.hhea.mid(0, 2));
    EXPECT_EQ(after.hhea[2], route.marks ? QStringLiteral("100") : source.hhea[2]);
    if (QString::fromUtf8(font) != u"noto-names.otf")
        EXPECT_EQ(after.records, source.records) << "the font holds every record a save writes";
    EXPECT_TRUE(recorder().empty()) << LastMessage();
}

// Fonts whose names lie where a save writes none of its own: in Japanese on
// the Unicode platform alone, which names no language (the Japanese fields
// show them, no English record is made of them), or under its tag "ja";
// in Korean, Thai or Cyrillic there, or in Japanese in a Macintosh record
// marked English (no English record is made of them either); a notice too
// long for the copy a save would add on the other platform; a long string
// several records share, which the font stores once; English records
// whose text is not English (Windows), beside Japanese ones; and English
// records a save does not write (the Unicode platform's, British or
// Australian English ones), beside Japanese and French ones.
const char* const kNamesAsHeldFonts[] = {
    "names-unicode-ja-maker.otf", "names-unicode-ja.otf",      "names-unicode-ja-latin.otf",
    "names-langtag-ja.otf",       "names-unicode-other.otf",   "names-mac-ja-english.otf",
    "names-huge-notice-win.otf",  "names-huge-notice-mac.otf", "names-shared-licence.otf",
    "names-shared-notice.otf",    "names-en-cyrillic.otf",     "names-en-korean.otf",
    "names-en-japanese.otf",      "names-en-unicode-only.otf", "names-en-british.otf",
    "names-en-australian.otf",
};

const char kTypedFullName[] = "KivrelTyped-Name";

// The English family and full name records a save does not write itself:
// typed over, the name they held is an old one, which no record keeps. Their
// keys as ReadNamesAndMetrics lists them, and the lines of the message that
// names them.
struct OldEnglishRecords {
    QStringList keys;
    QStringList named;
};
const std::map<std::string, OldEnglishRecords> kOldEnglishRecords = {
    {"names-en-unicode-only.otf",
     {{QStringLiteral("0 3 0 1"), QStringLiteral("0 3 0 4")},
      {QStringLiteral("名前ID 1（0, 3, 0x0000）：KivrelTest Unicode"),
       QStringLiteral("名前ID 4（0, 3, 0x0000）：KivrelTest Unicode Regular")}}},
    {"names-en-british.otf",
     {{QStringLiteral("3 1 2057 1"), QStringLiteral("3 1 2057 4")},
      {QStringLiteral("名前ID 1（3, 1, 0x0809）：KivrelTest British"),
       QStringLiteral("名前ID 4（3, 1, 0x0809）：KivrelTest British Regular")}}},
    {"names-en-australian.otf",
     {{QStringLiteral("3 1 3081 1"), QStringLiteral("3 1 3081 4")},
      {QStringLiteral("名前ID 1（3, 1, 0x0C09）：KivrelTest Aussie"),
       QStringLiteral("名前ID 4（3, 1, 0x0C09）：KivrelTest Aussie Regular")}}},
};

// The routes that save the font: 名前を付けて保存 as opened, Ctrl+S after a
// glyph was cleared, Ctrl+S after フォント情報 with the English full name
// typed, 名前を付けて保存 after 文字情報 OK with nothing typed (its vertical
// page shown, where the font has one).
struct SaveRoute {
    const char* name;
    std::function<void(FontInformationRoute& test)> save;
    bool typed;
};

const SaveRoute kSaveRoutes[] = {
    {"SaveAsUnchanged", [](FontInformationRoute& test) { test.SaveAs(QStringLiteral("saved.otf")); }, false},
    {"GlyphClearedCtrlS",
     [](FontInformationRoute& test) {
         test.PressOnView(Qt::Key_A, Qt::ControlModifier);
         test.PressOnView(Qt::Key_Delete, Qt::NoModifier);
         test.PressOnView(Qt::Key_S, Qt::ControlModifier);
     },
     false},
    {"EnglishFullNameTypedCtrlS",
     [](FontInformationRoute& test) {
         test.FontInformation([](QWidget* sheet) { TypeOverField(sheet, 1030, QString::fromLatin1(kTypedFullName)); });
         test.PressOnView(Qt::Key_S, Qt::ControlModifier);
     },
     true},
    {"CharInfoOkSaveAs",
     [](FontInformationRoute& test) {
         test.CharInformationOk();
         test.SaveAs(QStringLiteral("saved.otf"));
     },
     false},
};

class NamesAsHeldRoute : public FontInformationRoute,
                         public ::testing::WithParamInterface<std::tuple<const char*, size_t>> {};

INSTANTIATE_TEST_SUITE_P(Fonts, NamesAsHeldRoute,
                         ::testing::Combine(::testing::ValuesIn(kNamesAsHeldFonts),
                                            ::testing::Range(size_t(0), std::size(kSaveRoutes))),
                         [](const auto& info) {
                             return QString::fromUtf8(std::get<0>(info.param)).section(u'.', 0, 0).remove(u'-').toStdString()
                                 + "_" + kSaveRoutes[std::get<1>(info.param)].name;
                         });

// fontTools reads the saved table as the source's, byte for byte, but the
// records of the name typed: each record the save changed or added holds
// it (in UTF-16BE or in one byte a character), and each one it no longer
// has was replaced by one under the same key, or held the old English name
// where a save writes none (kOldEnglishRecords), as one message says.
TEST_P(NamesAsHeldRoute, EveryRecordIsSavedAsReadButThoseOfWhatWasTyped)
{
    const auto& [font, routeIndex] = GetParam();
    const SaveRoute& route = kSaveRoutes[routeIndex];
    const QString fixture = FixturePath(QString::fromUtf8(font));
    const QStringList source = ReadNamesAndMetrics(fixture).records;
    ASSERT_FALSE(source.isEmpty());
    CKivrelDoc* doc = OpenWithView(font);
    ASSERT_NE(doc, nullptr);
    const QByteArray opened = ReadWholeFile(doc->GetPathName());
    route.save(*this);
    ASSERT_FALSE(doc->IsModified()) << LastMessage();
    ASSERT_NE(ReadWholeFile(doc->GetPathName()), opened) << "not saved";
    const QStringList saved = ReadNamesAndMetrics(doc->GetPathName()).records;
    const auto found = kOldEnglishRecords.find(font);
    const OldEnglishRecords old = route.typed && found != kOldEnglishRecords.end() ? found->second : OldEnglishRecords();
    if (old.keys.isEmpty()) {
        EXPECT_TRUE(recorder().empty()) << LastMessage();
    } else {
        ASSERT_EQ(recorder().messages().size(), 1u) << LastMessage();
        EXPECT_EQ(recorder().last().text,
                  QStringLiteral("次の名前レコードは、変更前の名前を表すため保存しません。\n") + old.named.join(u'\n'));
    }
    if (!route.typed) {
        EXPECT_EQ(saved, source);
        EXPECT_EQ(OwnReaderRecordLines(doc->GetPathName()), OwnReaderRecordLines(fixture));
        return;
    }
    const QByteArray typed(kTypedFullName);
    const QString typedHex = QString::fromLatin1(typed.toHex());
    QString utf16be;
    for (const char c : typed)
        utf16be += QStringLiteral("00%1").arg(uint8_t(c), 2, 16, QChar(u'0'));
    auto key = [](const QString& line) { return line.section(QStringLiteral(": "), 0, 0); };
    QStringList changedKeys;
    for (const QString& line : saved) {
        if (source.contains(line))
            continue;
        changedKeys << key(line);
        const QString bytes = line.section(QStringLiteral(": "), 1);
        EXPECT_TRUE(bytes.contains(utf16be) || bytes.contains(typedHex)) << "not typed: " << line.toStdString();
    }
    EXPECT_FALSE(changedKeys.isEmpty());
    for (const QString& line : source) {
        if (!saved.contains(line))
            EXPECT_TRUE(changedKeys.contains(key(line)) || old.keys.contains(key(line))) << "lost: " << line.toStdString();
    }
    for (const QString& line : saved)
        EXPECT_FALSE(old.keys.contains(key(line))) << "kept: " << line.toStdString();
}

// Fonts whose only English family and full name are in another script than
// the Latin one, or in English records a save does not write (on the
// Unicode platform alone, under the British or Australian English language
// ID beside French ones), beside the Japanese ones: the English fields show
// the English records as read, never the Japanese or French ones.
struct EnglishRecordsCase {
    const char* font;
    const char* family;
    const char* fullName;

    friend void PrintTo(const EnglishRecordsCase& c, std::ostream* os) { *os << c.font; }
};

const EnglishRecordsCase kEnglishRecordsCases[] = {
    {"names-en-cyrillic.otf", "Шрифт", "Шрифт Regular"},
    {"names-en-korean.otf", "키브렐 시험", "키브렐 시험 보통"},
    {"names-en-japanese.otf", "キブレルテスト", "キブレルテスト 標準"},
    {"names-en-mac-japanese.otf", "キブレルマック", "キブレルマック 標準"},
    {"names-en-unicode-only.otf", "KivrelTest Unicode", "KivrelTest Unicode Regular"},
    {"names-en-british.otf", "KivrelTest British", "KivrelTest British Regular"},
    {"names-en-australian.otf", "KivrelTest Aussie", "KivrelTest Aussie Regular"},
};

class EnglishRecordsRoute : public FontInformationRoute, public ::testing::WithParamInterface<EnglishRecordsCase> {};

INSTANTIATE_TEST_SUITE_P(Fonts, EnglishRecordsRoute, ::testing::ValuesIn(kEnglishRecordsCases),
                         [](const auto& info) {
                             return QString::fromUtf8(info.param.font).section(u'.', 0, 0).remove(u'-').toStdString();
                         });

QString NameFieldText(QWidget* dialog, int control)
{
    auto* field = dialog->findChild<QLineEdit*>(QString::number(control));
    return field ? field->text() : QStringLiteral("(no field %1)").arg(control);
}

TEST_P(EnglishRecordsRoute, TheEnglishFieldsShowTheEnglishRecordsAsRead)
{
    const EnglishRecordsCase& c = GetParam();
    CKivrelDoc* doc = OpenWithView(c.font);
    ASSERT_NE(doc, nullptr);
    const QString japanese = QStringLiteral("キブレル試験小");
    QStringList shown;
    FontInformation([this, &shown](QWidget* sheet) {
        shown << NameFieldText(sheet, 1029) << NameFieldText(sheet, 1030);
        NameTable(sheet, [&shown](QWidget* table) {
            shown << NameFieldText(table, 1038) << NameFieldText(table, 1039) << NameFieldText(table, 1044) << NameFieldText(table, 1045);
        });
    });
    const QString family = QString::fromUtf8(c.family), fullName = QString::fromUtf8(c.fullName);
    EXPECT_EQ(shown, (QStringList{japanese, fullName, japanese, family, japanese, fullName}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(recorder().empty()) << LastMessage();
}

// A Japanese full name typed on the names page, then OK there or after 詳細:
// the Japanese typographic family follows it only where the font gives one
// in Japanese, so no Japanese ID 16 stands without its ID 17.
struct TypedJapaneseFullNameCase {
    const char* font;
    bool japaneseTypographicFamily;

    friend void PrintTo(const TypedJapaneseFullNameCase& c, std::ostream* os) { *os << c.font; }
};

const TypedJapaneseFullNameCase kTypedJapaneseFullNameCases[] = {
    {"names-typo-english.otf", false},
    {"names-typo.otf", true},
};

class TypedJapaneseFullNameRoute : public FontInformationRoute,
                                   public ::testing::WithParamInterface<TypedJapaneseFullNameCase> {};

INSTANTIATE_TEST_SUITE_P(Fonts, TypedJapaneseFullNameRoute, ::testing::ValuesIn(kTypedJapaneseFullNameCases),
                         [](const auto& info) {
                             return QString::fromUtf8(info.param.font).section(u'.', 0, 0).remove(u'-').toStdString();
                         });

TEST_P(TypedJapaneseFullNameRoute, TheTypographicFamilyFollowsOnlyInALanguageTheFontGivesItIn)
{
    const TypedJapaneseFullNameCase& c = GetParam();
    const QStringList source = ReadNamesAndMetrics(FixturePath(QString::fromUtf8(c.font))).records;
    auto keyed = [](const QStringList& records, const char* key) {
        return records.filter(QRegularExpression(QStringLiteral("^%1: ").arg(QString::fromUtf8(key))));
    };
    CKivrelDoc* doc = OpenWithView(c.font);
    ASSERT_NE(doc, nullptr);
    const struct {
        const char* typed;
        bool nameTable;
    } routes[] = {{"ノヴァ試験小 W3", false}, {"ノヴァ試験中 W5", true}};
    for (const auto& route : routes) {
        SCOPED_TRACE(route.typed);
        const QString typed = QString::fromUtf8(route.typed);
        FontInformation([this, &route, typed](QWidget* sheet) {
            TypeOverField(sheet, 1029, typed);
            if (route.nameTable)
                NameTable(sheet, [](QWidget*) {});
        });
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(doc->IsModified());
        const QStringList saved = ReadNamesAndMetrics(doc->GetPathName()).records;
        // The typed name as a Windows record holds it, in UTF-16BE.
        QString utf16be;
        for (QChar ch : typed)
            utf16be += QStringLiteral("%1").arg(ch.unicode(), 4, 16, QChar(u'0'));
        EXPECT_EQ(keyed(saved, "3 1 1041 4"), QStringList{QStringLiteral("3 1 1041 4: ") + utf16be});
        const QStringList family16 = keyed(saved, "3 1 1041 16"), subfamily17 = keyed(saved, "3 1 1041 17");
        EXPECT_EQ(family16.size(), subfamily17.size()) << saved.join(u'\n').toStdString();
        if (c.japaneseTypographicFamily) {
            EXPECT_EQ(family16, QStringList{QStringLiteral("3 1 1041 16: ") + utf16be});
            EXPECT_EQ(subfamily17, keyed(source, "3 1 1041 17"));
        } else {
            EXPECT_TRUE(family16.isEmpty()) << family16.join(u'\n').toStdString();
        }
        // The English typographic names stay as read.
        for (const char* key : {"3 1 1033 16", "3 1 1033 17"})
            EXPECT_EQ(keyed(saved, key), keyed(source, key)) << key;
    }
}

} // namespace

// A font whose name table repeats keys (several records of one platform,
// encoding, language and name ID, some of them undecodable): the names the
// font information shows are the ones the saved file holds, read back with
// fontTools, one record a key, and the user is told which names went.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every name record, one line each: "platform encoding language nameID: text".
const char* const kRecordLines = R"(
import sys
from fontTools.ttLib import TTFont
for r in TTFont(sys.argv[1])['name'].names:
    print('%d %d %d %d: %s' % (r.platformID, r.platEncID, r.langID, r.nameID, r.toUnicode(errors='backslashreplace')))
)";

QStringList RecordLines(const QString& font)
{
    return RunPython(QString::fromUtf8(kRecordLines), {font}).split(u'\n');
}

QString KeyOf(const QString& line)
{
    return line.section(u':', 0, 0);
}

class DuplicateNameRecords : public RecordedMessagesTest {
protected:
    void Open(CKivrelDoc& doc, const QString& path)
    {
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(path)) << (recorder().empty() ? std::string("none") : recorder().last().text.toStdString());
    }
    QString Target(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(DuplicateNameRecords, TheNamesShownAreTheRecordsAnUndecodableOneNeverStands)
{
    CKivrelDoc doc;
    Open(doc, FixturePath(QStringLiteral("names-dup.otf")));
    // The last of six Windows English families; the Windows Japanese family
    // before an odd-length record of its key, and the full name after one.
    EXPECT_EQ(doc.m_Names.family.english, QStringLiteral("KivrelTest Kana"));
    EXPECT_EQ(doc.m_Names.family.japanese, QStringLiteral("キブレル試験かな"));
    EXPECT_EQ(doc.m_Names.fullName.japanese, QStringLiteral("キブレル試験かな"));
}

TEST_F(DuplicateNameRecords, TheSavedFileKeepsOneRecordOfEachKeyTheOneShownAlsoAfterARename)
{
    const QString source = FixturePath(QStringLiteral("names-dup.otf"));
    const QStringList sourceLines = RecordLines(source);
    const struct {
        const char* label;
        std::function<void(FontNameStrings&)> edit;
        QStringList expected;
    } cases[] = {
        {"unchanged", [](FontNameStrings&) {},
         {"3 1 1033 1: KivrelTest Kana", "1 0 0 4: KivrelTestKana", "3 1 1041 4: キブレル試験かな",
          "3 1 1041 1: キブレル試験かな", "1 1 11 1: キブレル試験かな", "3 1 1033 10: Description two",
          "3 1 1033 2: Regular"}},
        // The full name is left alone: the Macintosh one stays the font's own.
        {"family renamed",
         [](FontNameStrings& n) { n.family = {QStringLiteral("ノヴァ試験かな"), QStringLiteral("Nova Kana")}; },
         {"3 1 1033 1: Nova Kana", "3 1 1041 1: ノヴァ試験かな", "1 1 11 1: ノヴァ試験かな", "1 0 0 4: KivrelTestKana",
          "3 1 1041 4: キブレル試験かな"}},
        {"PostScript name renamed", [](FontNameStrings& n) { n.postScriptName = QStringLiteral("NovaKana"); },
         {"1 0 0 4: NovaKana", "3 1 1033 4: NovaKana", "3 1 1033 6: NovaKana", "3 1 1033 1: KivrelTest Kana"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        recorder().clear();
        CKivrelDoc doc;
        Open(doc, source);
        c.edit(doc.m_Names);
        const QString saved = Target(QStringLiteral("saved.otf"));
        ASSERT_TRUE(doc.WriteFontFile(saved));

        const QStringList lines = RecordLines(saved);
        QStringList keys;
        for (const QString& line : lines) {
            EXPECT_FALSE(keys.contains(KeyOf(line))) << "repeated: " << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("Dup ")) || line.contains(u'\\')) << line.toStdString();
            keys << KeyOf(line);
        }
        for (const QString& line : sourceLines)
            EXPECT_TRUE(keys.contains(KeyOf(line))) << "lost: " << line.toStdString();
        for (const QString& line : c.expected)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << lines.join(u'\n').toStdString();

        // The dropped records that differed from the one kept are named, the
        // copy of the subfamily byte for byte is not; those that could not
        // be read are named apart.
        ASSERT_EQ(recorder().messages().size(), 1u);
        const QString told = recorder().last().text;
        for (const char* name : {"Dup Family 0", "Dup Family 4", "Dup Full A", "Description one",
                                 "読み込めないため保存しません", "名前ID 1（3, 1, 0x0411）：（読み込めないデータ）",
                                 "名前ID 4（3, 1, 0x0411）：（読み込めないデータ）",
                                 "名前ID 1（1, 1, 0x000B）：（読み込めないデータ）"})
            EXPECT_TRUE(told.contains(QString::fromUtf8(name))) << name << "\n" << told.toStdString();
        for (const char* kept : {"Regular", "KivrelTest Kana", "Description two"})
            EXPECT_FALSE(told.contains(QString::fromUtf8(kept))) << kept << "\n" << told.toStdString();
        recorder().clear();

        // The saved font reads back as shown, and saves again as it is.
        CKivrelDoc again;
        Open(again, saved);
        for (const auto& [read, shown] : {std::pair{&again.m_Names.family, &doc.m_Names.family},
                                          std::pair{&again.m_Names.fullName, &doc.m_Names.fullName}}) {
            EXPECT_EQ(read->japanese, shown->japanese);
            EXPECT_EQ(read->english, shown->english);
        }
        const QString resaved = Target(QStringLiteral("resaved.otf"));
        ASSERT_TRUE(again.WriteFontFile(resaved));
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(RecordLines(resaved), lines);
    }
}

} // namespace

namespace {

// Records that cannot be read are kept as read and named at the first save
// of a document, not at every save after.
TEST_F(DuplicateNameRecords, RecordsKeptUnreadAreNamedOnceADocument)
{
    CKivrelDoc doc;
    Open(doc, FixturePath(QStringLiteral("names-unreadable.otf")));
    EXPECT_TRUE(doc.m_Names.designer.japanese.isEmpty() && doc.m_Names.designer.english.isEmpty());
    EXPECT_EQ(doc.m_Names.copyright.japanese, QStringLiteral("© 2026 マック"));
    const QString saved = Target(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(saved));
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("名前ID 9（3, 2, 0x0411）：（読み込めないデータ）")))
        << recorder().last().text.toStdString();
    recorder().clear();
    ASSERT_TRUE(doc.WriteFontFile(saved));
    EXPECT_TRUE(NothingShown());

    // The saved file still holds them, and a document opened on it names them.
    CKivrelDoc again;
    Open(again, saved);
    ASSERT_TRUE(again.WriteFontFile(Target(QStringLiteral("resaved.otf"))));
    EXPECT_EQ(recorder().messages().size(), 1u);
}

} // namespace

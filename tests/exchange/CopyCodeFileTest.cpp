// The files that name what a batch copy copies: the code list with its
// header variants and data lines, the character list, and both encodings of
// UTF-16 against code page 932, all decoded in memory.

#include "ExternalTools.h"
#include "common/TestSupport.h"
#include "exchange/CopyCodeFile.h"
#include "platform/CodeConversion.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QTemporaryDir>

#include <iterator>

namespace {

using Pair = CopyCodeFile_CopyInfo;

// Encodes text as UTF-16 with its byte order mark, writing each unit byte by byte so that the
// result does not depend on the host's byte order. A character above U+FFFF goes out as its two
// surrogates: U+20B9F becomes D842 DF9F.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const uint16_t u = c.unicode();
        if (bigEndian) {
            bytes.append(char(u >> 8));
            bytes.append(char(u & 0xFF));
        } else {
            bytes.append(char(u & 0xFF));
            bytes.append(char(u >> 8));
        }
    }
    return bytes;
}

// The text must be encodable in code page 932, since the result is dereferenced without a check.
QByteArray Sjis(const QString& text)
{
    return *Cp932::encode(text);
}

// A header is recognised with half-width katakana, a full-width equals sign, a separate voiced
// sound mark, leading spaces or a further field after a comma. The value may be in either case but
// not in full-width letters. 0 means that the line names no kind, which is also the answer for a
// plain data line.
TEST(CopyCodeList, HeaderVariants)
{
    struct Case {
        const char16_t* line;
        int kind;
    } const cases[] = {
        {u"文字コード=SJIS", CodeKind::ShiftJis},
        {u"文字コード=JIS", CodeKind::Jis},
        {u"文字コード=Unicode", CodeKind::Unicode},
        {u"文字コード=CID", CodeKind::Cid},
        {u"文字ｺｰﾄﾞ = cid", CodeKind::Cid},
        {u"文字コード＝Unicode", CodeKind::Unicode},
        {u"文字コー\u30C8\u3099=jis", CodeKind::Jis},
        {u"　文字コード = unicode,extra", CodeKind::Unicode},
        {u"文字コード=ＵＮＩＣＯＤＥ", 0},
        {u"文字コード", 0},
        {u"845B", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCopyCodeFile::HeaderCodeKind(QString::fromUtf16(c.line)), c.kind) << QString::fromUtf16(c.line).toStdString();
}

// The first field is the source and the second the target; later fields are ignored. A target that
// is missing or unreadable repeats the source, so "12ab,zz" gives 12AB for both, while a source
// that is zero or unreadable drops the line. CIDs are read as decimal and the other kinds as
// hexadecimal: "0x64" is 100 in Unicode but no source at all as a CID.
TEST(CopyCodeList, DataLinesInEachKind)
{
    struct Case {
        const char* text;
        int kind;
        bool kept;
        // In order: source code, source selector, target code, target selector. A selector counts
        // only in Unicode, and a target written without one gets 0 rather than the source's, as in
        // "845B E0100,845B".
        Pair pair;
    } const cases[] = {
        {"889F,88A0", CodeKind::ShiftJis, true, {0x889F, 0, 0x88A0, 0}},
        {"845B E0100", CodeKind::Unicode, true, {0x845B, 0xE0100, 0x845B, 0xE0100}},
        {"845B E0100,845B", CodeKind::Unicode, true, {0x845B, 0xE0100, 0x845B, 0}},
        {"845B E0100,845b e0101 ", CodeKind::Unicode, true, {0x845B, 0xE0100, 0x845B, 0xE0101}},
        {"3042 FE00", CodeKind::ShiftJis, true, {0x3042, 0, 0x3042, 0}},
        {"1234", CodeKind::Unicode, true, {0x1234, 0, 0x1234, 0}},
        {"1234,", CodeKind::Unicode, true, {0x1234, 0, 0x1234, 0}},
        {"1234,,5678", CodeKind::Unicode, true, {0x1234, 0, 0x1234, 0}},
        {" 1234 , 5678 ,ignored\r", CodeKind::Unicode, true, {0x1234, 0, 0x5678, 0}},
        {"0,5678", CodeKind::Unicode, false, {}},
        {",5678", CodeKind::Unicode, false, {}},
        {"", CodeKind::Unicode, false, {}},
        {"100,200", CodeKind::Cid, true, {100, 0, 200, 0}},
        {"0x64", CodeKind::Cid, false, {}},
        {"0x64", CodeKind::Unicode, true, {0x64, 0, 0x64, 0}},
        {"12ab,zz", CodeKind::Jis, true, {0x12AB, 0, 0x12AB, 0}},
    };
    for (const Case& c : cases) {
        Pair pair;
        const bool kept = CCopyCodeFile::ParseDataLine(QString::fromUtf8(c.text), c.kind, pair);
        EXPECT_EQ(kept, c.kept) << c.text;
        // The pair is compared only for lines that are kept, so its contents after a refusal are
        // left open.
        if (c.kept)
            EXPECT_EQ(pair, c.pair) << c.text;
    }
}

TEST(CopyCodeList, AHeaderChangesTheKindAndAnUnreadableOneLeavesTheCallersKind)
{
    int kind = CodeKind::ShiftJis;
    std::vector<Pair> pairs;
    // The header switches the kind before the data is read: 100 is taken as decimal, where the
    // caller's Shift-JIS would have made it 0x100.
    ASSERT_TRUE(CCopyCodeFile::ParseCodeList(Sjis(QStringLiteral("文字ｺｰﾄﾞ = cid\r\n100,200\r\n0x64\r\n")), kind, pairs));
    EXPECT_EQ(kind, CodeKind::Cid);
    EXPECT_EQ(pairs, (std::vector<Pair>{{100, 0, 200, 0}}));

    kind = CodeKind::ShiftJis;
    pairs.clear();
    // The full-width value is not understood, so 889F is read under the caller's Shift-JIS, and
    // the header line itself adds no pair.
    ASSERT_TRUE(CCopyCodeFile::ParseCodeList(Utf16(QStringLiteral("文字コード=ＵＮＩＣＯＤＥ\r\n889F\r\n"), false), kind, pairs));
    EXPECT_EQ(kind, CodeKind::ShiftJis);
    EXPECT_EQ(pairs, (std::vector<Pair>{{0x889F, 0, 0x889F, 0}}));

    pairs.clear();
    // Empty input is refused, unlike a list that merely has some unusable lines.
    EXPECT_FALSE(CCopyCodeFile::ParseCodeList(QByteArray(), kind, pairs));
    EXPECT_TRUE(pairs.empty());
}

TEST(CopyCodeList, EveryEncodingGivesTheSamePairsAndLeavesNoFile)
{
    const QString list = QStringLiteral("文字コード=Unicode\r\n845B E0100\r\n3042,30A2\r\n0,1\r\n3044\r\n");
    QTemporaryDir dir;
    const QString tempBefore = QDir::tempPath();
    // Taken after the temporary folder is made, so that folder is in both listings and only
    // something left behind by loading would differ.
    const QStringList before = QDir(tempBefore).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The last one ends its lines with CR alone, as old Mac files do.
    const QByteArray files[] = {Utf16(list, true), Utf16(list, false), Sjis(list), list.toUtf8(),
                                Sjis(QString(list).replace(QStringLiteral("\r\n"), QStringLiteral("\r")))};
    constexpr int kFiles = int(std::size(files));
    std::vector<Pair> results[kFiles];
    for (int i = 0; i < kFiles; ++i) {
        const QString path = dir.filePath(QStringLiteral("list%1.csv").arg(i));
        ASSERT_TRUE(WriteBytes(path, files[i]));
        // Reset for each file, so Unicode can only have come from that file's own header.
        int kind = CodeKind::ShiftJis;
        ASSERT_TRUE(CCopyCodeFile::LoadCodeList(path, kind, results[i]));
        EXPECT_EQ(kind, CodeKind::Unicode);
    }
    // The line "0,1" is gone because its source is zero, and 3044 alone is copied to itself.
    const std::vector<Pair> expected{{0x845B, 0xE0100, 0x845B, 0xE0100}, {0x3042, 0, 0x30A2, 0}, {0x3044, 0, 0x3044, 0}};
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(results[i], expected) << i;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), kFiles);
    EXPECT_EQ(QDir(tempBefore).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// A line whose bytes could not be decoded copies nothing, since a code read
// from it could be another's; it and every other line that is not blank
// but gives no pair are named by line, and each pair knows its line.
TEST(CopyCodeList, LinesThatGiveNoPairAreNamedAndDamagedOnesCopyNothing)
{
    // UTF-8 with one bad byte inside a code: the "3" before it must not be taken.
    const QByteArray bytes = QByteArray("文字コード=Unicode\r\n3042,30A2\r\n3\xFF" "044\r\n\r\n# 葛の異体字\r\n"
                                        "845B E0100\r\n,5678\r\n");
    int kind = CodeKind::ShiftJis;
    std::vector<Pair> pairs;
    CodeListOrigins origins;
    ASSERT_TRUE(CCopyCodeFile::ParseCodeList(bytes, kind, pairs, &origins));
    EXPECT_EQ(kind, CodeKind::Unicode);
    EXPECT_EQ(pairs, (std::vector<Pair>{{0x3042, 0, 0x30A2, 0}, {0x845B, 0xE0100, 0x845B, 0xE0100}}));
    EXPECT_EQ(origins.pairLines, (std::vector<int>{2, 6}));
    EXPECT_EQ(origins.passedOver.Text(QStringLiteral("見出し")),
              QStringLiteral("見出し\n\n3行目：読み取れないバイトがあります\n5行目：コピー元のコードが読めません\n"
                             "7行目：コピー元のコードが読めません"));

    // Without anyone asking, the damaged line is still left out.
    pairs.clear();
    ASSERT_TRUE(CCopyCodeFile::ParseCodeList(bytes, kind, pairs));
    EXPECT_EQ(pairs.size(), 2u);
}

TEST(CopyCodeList, AMissingFileIsToldAndRefused)
{
    // The recorder is shared by the whole program, and a plain TEST has no fixture to reset it.
    // Clearing it first makes the count of one meaningful, and clearing it last keeps this message
    // out of later tests.
    MessageRecorder::instance().clear();
    int kind = CodeKind::Unicode;
    std::vector<Pair> pairs;
    EXPECT_FALSE(CCopyCodeFile::LoadCodeList(QStringLiteral("/nonexistent/list.csv"), kind, pairs));
    EXPECT_EQ(MessageRecorder::instance().messages().size(), 1u);
    MessageRecorder::instance().clear();
}

struct CharListCase {
    const char* name;
    QByteArray bytes;
    bool ok;
    std::vector<CCharCode> codes;
};

// The codes come out sorted and without repeats, whatever their order in the file. A selector
// joins the character before it; one with no character before it, or directly after another
// selector, is dropped, so FE00 あ FE00 FE01 gives only 3042 with FE00. The bare character and the
// same one with a selector are separate entries, the bare one first. A broken reference is taken
// as its plain characters, here sorted as #, & and ;.
TEST(CharacterList, Cases)
{
    const CharListCase cases[] = {
        {"references then the raw character", Utf16(QStringLiteral("&#x845B;&#xE0100;葛"), false), true,
         {{0x845B, 0}, {0x845B, 0xE0100}}},
        {"a plane-2 reference", Sjis(QStringLiteral("&#x20B9F;")), true, {{0x20B9F, 0}}},
        {"decimal reference without a semicolon", Sjis(QStringLiteral("&#12354")), true, {{0x3042, 0}}},
        {"line ends and a repeat, sorted", Utf16(QStringLiteral("あい\r\nあ"), true), true,
         {{0x0A, 0}, {0x0D, 0}, {0x3042, 0}, {0x3044, 0}}},
        {"a leading selector and two in a row", Utf16(QStringLiteral(u"\uFE00あ\uFE00\uFE01"), false), true,
         {{0x3042, 0xFE00}}},
        {"a surrogate pair with a selector", Utf16(QStringLiteral(u"\U00020B9F\U000E0100"), false), true,
         {{0x20B9F, 0xE0100}}},
        {"a broken ampersand", Sjis(QStringLiteral("&#;")), true, {{'#', 0}, {'&', 0}, {';', 0}}},
        {"utf-8 without a mark", QStringLiteral(u"葛\U000E0100あ").toUtf8(), true, {{0x3042, 0}, {0x845B, 0xE0100}}},
        {"one byte", QByteArray("a"), false, {}},
        {"nothing after the mark", QByteArray("\xFF\xFE", 2), true, {}},
    };
    for (const CharListCase& c : cases) {
        MessageRecorder::instance().clear();
        std::vector<CCharCode> codes;
        // A single byte is refused, but a lone byte order mark is accepted as an empty list.
        EXPECT_EQ(ParseCharacterListFile(c.bytes, codes), c.ok) << c.name;
        EXPECT_EQ(codes, c.codes) << c.name;
        // Holds for the refused case too: the parser reports failure only through its return
        // value.
        EXPECT_TRUE(MessageRecorder::instance().empty()) << c.name;
    }
}

} // namespace

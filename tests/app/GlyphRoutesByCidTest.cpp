// Every pair of routes that carries a glyph out of the program and back
// reads its CID field the same way on both sides, in every kind of font:
// a macro's GetCode and SetCode, the kerning list's export and import, the
// message a copy sends and the one that follows shows, a glyph file named
// "C<CID>" and the folder import, and 文字ブレンド's typed CID. The fonts
// are cut so that their glyph numbers are other glyphs' CIDs: a route that
// takes one for the other lands on another glyph that exists.

#include "KerningRouteSteps.h"

#include "app/KivrelAutoProxy.h"
#include "common/FreeTypeOutline.h"
#include "exchange/CSVFileDialog.h"
#include "exchange/CharacterBlend.h"
#include "exchange/ImportFolderPickerDialog.h"
#include "model/GlyphShowRequest.h"
#include "platform/ModalRunner.h"
#include "sheets/CharKerningPage.h"

#include <QDir>
#include <QJSEngine>

#include <algorithm>
#include <memory>

namespace {

struct RouteFont {
    const char* font;
    // Where a CID names the same glyph in every font: the collection.
    const char* collection;
    char16_t character;
    uint16_t glyph; // the character's glyph, as fontTools reads the cmap
    uint32_t cid;   // its CID; a name-keyed font's glyph number
    // A glyph without a character of its own (a vertical form; in the
    // name-keyed font one no code maps to); 0 for none.
    uint16_t otherGlyph;
    uint32_t otherCid;
    // A CID the font lacks, below its glyph count where it has one.
    uint32_t lackedCid;
    // Each glyph's number is its CID.
    bool numberedByCid;
    // The CID of A, two digits as 文字ブレンド reads them.
    uint32_t aCid;

    friend void PrintTo(const RouteFont& kind, std::ostream* out) { *out << kind.font; }
};

// Adobe-Japan1 numbered by CID, an Adobe-Japan1 cut, a Latin-1 + kana cut
// whose kana glyph numbers are Latin-1 CIDs (あ is glyph 194, á's CID),
// Identity, an Adobe-GB1 cut, name-keyed.
const RouteFont kRouteFonts[] = {
    {"aj1-small.otf", "Adobe-Japan1", u'あ', 843, 843, 7887, 7887, 23059, true, 34},
    {"aj1-subset.otf", "Adobe-Japan1", u'あ', 3, 843, 7, 7887, 5, false, 34},
    {"latin1-kana-cut.otf", "Adobe-Japan1", u'あ', 194, 843, 362, 7887, 300, false, 34},
    {"noto-cid9.otf", "", u'山', 7, 15891, 0, 0, 5, false, 34},
    {"gb1-kerned-cut.otf", "Adobe-GB1", u'あ', 4, 357, 8, 575, 5, false, 34},
    {"named-kerned.otf", "", u'あ', 34, 34, 5, 5, 23059, true, 1},
};

std::string RouteFontName(const ::testing::TestParamInfo<RouteFont>& info)
{
    std::string name = info.param.font;
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// The glyphs whose outline or advance FreeType reads differently in the two fonts.
std::vector<int> GlyphsDrawnDifferently(const QString& source, const QString& saved)
{
    const FreeTypeOutlineFace before = FreeTypeOutlineFace::FromFile(source);
    const FreeTypeOutlineFace after = FreeTypeOutlineFace::FromFile(saved);
    std::vector<int> changed;
    if (!before.IsOpen() || !after.IsOpen() || before.NumGlyphs() != after.NumGlyphs())
        return {-1};
    std::vector<CGlyphPoint> a, b;
    std::vector<int> endsA, endsB;
    for (int glyph = 0; glyph < before.NumGlyphs(); ++glyph) {
        const bool loaded = before.RawPoints(glyph, a, endsA);
        const bool same = loaded == after.RawPoints(glyph, b, endsB) && endsA == endsB && a == b &&
                          before.Advance(glyph) == after.Advance(glyph);
        if (!same)
            changed.push_back(glyph);
    }
    return changed;
}

class GlyphRoutesByCid : public KerningRouteStepsTest, public ::testing::WithParamInterface<RouteFont> {
protected:
    const char* FontFixture() const override { return GetParam().font; }
    void TearDown() override
    {
        m_engine.reset();
        ModalRunner<CCSVFileDialog>::Install(nullptr);
        ModalRunner<CImportFolderPickerDialog>::Install(nullptr);
        KvDocumentShell().state.syncCopies.clear();
        KerningRouteStepsTest::TearDown();
    }
    // The glyphs the routes carry: the character's, and the other one.
    std::vector<std::pair<uint16_t, uint32_t>> Glyphs() const
    {
        std::vector<std::pair<uint16_t, uint32_t>> glyphs{{GetParam().glyph, GetParam().cid}};
        if (GetParam().otherGlyph != 0)
            glyphs.emplace_back(GetParam().otherGlyph, GetParam().otherCid);
        return glyphs;
    }
    void Show(uint16_t glyph)
    {
        ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, glyph}));
        settle();
        ASSERT_EQ(view()->m_nGlyph, glyph);
    }
    // A script run as a macro runs, with the frame's application object.
    QJSValue RunMacro(const QString& script)
    {
        if (!m_engine) {
            m_engine = std::make_unique<QJSEngine>();
            QJSEngine::setObjectOwnership(CKivrelAutoProxy::Current(), QJSEngine::CppOwnership);
            m_engine->globalObject().setProperty("Application", m_engine->newQObject(CKivrelAutoProxy::Current()));
        }
        const QJSValue result = m_engine->evaluate(script);
        settle();
        return result;
    }
    // The glyph's outline written by 32878 (File > Export > CSV) to the file.
    void ExportGlyphCsv(uint16_t glyph, const QString& path)
    {
        Show(glyph);
        ModalRunner<CCSVFileDialog>::Install([path](CCSVFileDialog& dialog) {
            dialog.selectFile(path);
            return int(QDialog::Accepted);
        });
        main().RunCommand(32878);
        ModalRunner<CCSVFileDialog>::Install(nullptr);
        ASSERT_TRUE(QFile::exists(path));
    }
    void ImportFolder(const QString& folder)
    {
        ModalRunner<CImportFolderPickerDialog>::Install([folder](CImportFolderPickerDialog& dialog) {
            dialog.setDirectory(folder);
            dialog.selectFile(folder);
            return int(QDialog::Accepted);
        });
        main().RunCommand(33154);
        ModalRunner<CImportFolderPickerDialog>::Install(nullptr);
        settle();
    }
    // The message a copy following this one is sent when the glyph is shown.
    SentMessage SentFor(uint16_t glyph)
    {
        m_shell->sent.clear();
        KvDocumentShell().state.syncCopies = {4242};
        m_doc->ShowGlyph({0, 0, 0, 0, 0});
        m_shell->sent.clear();
        m_doc->ShowGlyph({0, 0, 0, 0, glyph});
        KvDocumentShell().state.syncCopies.clear();
        settle();
        EXPECT_EQ(m_shell->sent.size(), 1u);
        return m_shell->sent.empty() ? SentMessage{} : m_shell->sent.front();
    }

    std::unique_ptr<QJSEngine> m_engine;
};

INSTANTIATE_TEST_SUITE_P(FontKinds, GlyphRoutesByCid, ::testing::ValuesIn(kRouteFonts), RouteFontName);

// GetCode(3) gives the CID SetCode(3, …) shows, the vertical flag with it.
TEST_P(GlyphRoutesByCid, AMacroSetsTheCodeItGot)
{
    for (const auto& [glyph, cid] : Glyphs()) {
        SCOPED_TRACE(glyph);
        Show(glyph);
        const QJSValue got = RunMacro(QStringLiteral("var doc = Application.ActiveDocument; var v = {};"
                                                     "var code = doc.GetCode(3, v); doc.SetCode2(2, 0x41, false, false);"
                                                     "doc.SetCode(3, code, v.value); code"));
        ASSERT_FALSE(got.isError()) << got.toString().toStdString();
        EXPECT_EQ(got.toUInt(), cid);
        EXPECT_EQ(view()->m_nGlyph, glyph);
    }
}

// The page's list names each glyph by its CID and reads it back by it.
TEST_P(GlyphRoutesByCid, TheKerningListCarriesEachGlyphOutAndBack)
{
    const uint16_t a = G(u'A');
    KernPairList pairs{{a, GetParam().glyph, -50}};
    if (GetParam().otherGlyph != 0)
        pairs.push_back({GetParam().glyph, GetParam().otherGlyph, 30});
    std::sort(pairs.begin(), pairs.end(), [](const KernFlatData& x, const KernFlatData& y) {
        return std::pair(x.first, x.second) < std::pair(y.first, y.second);
    });
    StorePairList(pairs, m_doc->m_kern);
    InKerningSheet([&](QWidget* sheet) { ImportEditedList(sheet, false, {}); });
    QFile file(m_dir.filePath(QStringLiteral("list.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll().mid(2);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("\t\"A\"\t%1\t\"%2\"\t-50\r\n").arg(GetParam().cid).arg(QChar(GetParam().character))))
        << text.toStdString();
    EXPECT_EQ(FlattenPairStore(m_doc->m_kern), pairs);
}

// A list the build before wrote from a cut font holds glyph numbers under
// the CID heading; every row names its characters, and the pairs land on
// them, the rows read so counted. A row whose CID and character disagree,
// the character missing here, is refused by its character.
TEST_P(GlyphRoutesByCid, AListOfGlyphNumbersImportsOntoTheCharactersItNames)
{
    const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(FixturePath(QString::fromLatin1(GetParam().font)));
    const uint16_t a = face.GlyphOf(u'A'), glyph = face.GlyphOf(GetParam().character);
    ASSERT_EQ(glyph, GetParam().glyph);
    const QString character(QChar(GetParam().character));
    const QString rows = QStringLiteral("左側CID\t左側文字\t右側CID\t右側文字\t値\r\n"
                                        "%1\t\"A\"\t%2\t\"%3\"\t-50\r\n"
                                        "%2\t\"%3\"\t%1\t\"A\"\t30\r\n"
                                        "%1\t\"A\"\t%2\t\"鬱\"\t-10\r\n")
                             .arg(a)
                             .arg(glyph)
                             .arg(character);
    const QString list = m_dir.filePath(QStringLiteral("before.csv"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xFE");
    file.write(reinterpret_cast<const char*>(rows.utf16()), rows.size() * 2);
    file.close();
    recorder().clear();
    InKerningSheet([&](QWidget* sheet) {
        AnswerFileDialog(sheet, list, false);
        QTest::mouseClick(Control<QPushButton>(sheet->findChild<CCharKerningPage*>(), 1293), Qt::LeftButton);
    });
    EXPECT_EQ(FlattenPairStore(m_doc->m_kern), (KernPairList{{a, glyph, -50}, {glyph, a, 30}}));
    ASSERT_FALSE(recorder().empty());
    const QString told = recorder().last().text;
    EXPECT_TRUE(told.contains(QStringLiteral("4行目：右側CID %1 のグリフ").arg(glyph))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("右側文字「鬱」"))) << told.toStdString();
    EXPECT_EQ(told.startsWith(QStringLiteral("2 行は、CIDのグリフが行の文字と違うため、文字のグリフとして読みました。")),
              !GetParam().numberedByCid)
        << told.toStdString();
}

// What a copy sends for a glyph the copy that follows shows: the glyph
// that means the same there (the same CID in a font of the collection, the
// same glyph of the same font, the character elsewhere), or nothing.
TEST_P(GlyphRoutesByCid, ACopyFollowingShowsTheSameGlyphOrNothing)
{
    const RouteFont sender = GetParam();
    std::vector<std::pair<uint16_t, SentMessage>> sent;
    for (const auto& [glyph, cid] : Glyphs()) {
        sent.emplace_back(glyph, SentFor(glyph));
        // A copy of the build before reads this number as a glyph number.
        EXPECT_EQ(sent.back().second.wParam & 0xFFFF, *sender.collection ? cid : glyph);
    }
    for (const RouteFont& receiver : kRouteFonts) {
        m_app->CloseAllDocuments(true);
        settle();
        m_doc = open(FixturePath(QString::fromLatin1(receiver.font)));
        ASSERT_TRUE(m_doc && view());
        const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(FixturePath(QString::fromLatin1(receiver.font)));
        for (const auto& [glyph, message] : sent) {
            SCOPED_TRACE(std::string(receiver.font) + ", glyph " + std::to_string(glyph));
            const uint32_t cid = glyph == sender.glyph ? sender.cid : sender.otherCid;
            const uint32_t code = message.lParam & 0x00FFFFFF;
            const int before = view()->m_nGlyph;
            int expected = code != 0 && face.GlyphOf(code) != 0xFFFF ? face.GlyphOf(code) : before;
            if (receiver.font == sender.font)
                expected = glyph;
            else if (*sender.collection && QLatin1String(sender.collection) == QLatin1String(receiver.collection))
                expected = cid == receiver.cid ? receiver.glyph : cid == receiver.otherCid ? receiver.otherGlyph : expected;
            SendKvMessage(&main(), kSyncShowGlyphMessage, message.wParam, message.lParam);
            settle();
            EXPECT_EQ(view()->m_nGlyph, expected);
        }
    }
}

// Each glyph written to a file named by its CID comes back into itself
// through the folder import, and the save changes those glyphs alone; a
// file naming a CID the font lacks is named with its CID.
TEST_P(GlyphRoutesByCid, GlyphFilesNamedByCidComeBackIntoTheirGlyphsAlone)
{
    const QString folder = m_dir.filePath(QStringLiteral("glyphs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<int> edited;
    for (const auto& [glyph, cid] : Glyphs()) {
        ExportGlyphCsv(glyph, QDir(folder).filePath(QStringLiteral("C%1.csv").arg(cid)));
        edited.push_back(glyph);
    }
    ASSERT_TRUE(QFile::copy(QDir(folder).filePath(QStringLiteral("C%1.csv").arg(GetParam().cid)),
                            QDir(folder).filePath(QStringLiteral("C%1.csv").arg(GetParam().lackedCid))));
    Show(0);
    recorder().clear();
    ImportFolder(folder);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("C%1.csv：CID %1 の文字は作成できません。\r\n").arg(GetParam().lackedCid)));

    main().RunCommand(57603);
    settle();
    EXPECT_FALSE(m_doc->IsModified());
    std::sort(edited.begin(), edited.end());
    EXPECT_EQ(GlyphsDrawnDifferently(FixturePath(QString::fromLatin1(GetParam().font)), m_doc->GetPathName()), edited);
    const FreeTypeOutlineFace before = FreeTypeOutlineFace::FromFile(FixturePath(QString::fromLatin1(GetParam().font)));
    const FreeTypeOutlineFace after = FreeTypeOutlineFace::FromFile(m_doc->GetPathName());
    for (const int glyph : edited) {
        std::vector<CGlyphPoint> points;
        std::vector<int> endsBefore, endsAfter;
        ASSERT_TRUE(before.RawPoints(glyph, points, endsBefore) && after.RawPoints(glyph, points, endsAfter));
        EXPECT_EQ(endsAfter.size(), 2 * endsBefore.size()) << "glyph " << glyph << " holds its contours twice";
    }
}

// 文字ブレンド's typed CID blends the glyph the font shows under that CID.
TEST_P(GlyphRoutesByCid, TheBlendOfATypedCidIsThatGlyph)
{
    const QString font = FixturePath(QString::fromLatin1(GetParam().font));
    const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(font);
    auto glyphs = Glyphs();
    glyphs.emplace_back(face.GlyphOf(u'A'), GetParam().aCid);
    for (const auto& [glyph, cid] : glyphs) {
        if (cid < 10)
            continue; // one digit is a character
        SCOPED_TRACE(cid);
        const std::optional<CharacterBlendResult> blend = BlendCharacter({font, font, QString::number(cid), 0, false});
        ASSERT_TRUE(blend.has_value());
        const std::optional<std::vector<CGlyphPoint>> outline = face.ClosedOutline(glyph);
        ASSERT_TRUE(outline.has_value());
        ASSERT_EQ(blend->points.size(), outline->size());
        for (size_t i = 0; i < outline->size(); ++i)
            EXPECT_EQ(std::pair(blend->points[i].x, blend->points[i].y), std::pair((*outline)[i].x, (*outline)[i].y)) << i;
    }
    EXPECT_TRUE(NothingShown());
}

} // namespace

// Fonts with one glyph past a limit: subroutine calls nested 12 deep (the
// format allows ten, the editor stops there; FreeType and fontTools draw
// it), 40,000 hint masks over 96 stems (the editor draws them too) and
// 40,000 hint masks before 160,000 curves (past the editor's budget of
// operators a glyph, and past FreeType's points). Each opens; after an edit
// of another glyph Ctrl+S, and Save As, write it with that glyph kept byte
// for byte, named where it could not be decoded. ots-sanitize refuses these
// fonts as it refuses their sources: the kept glyph breaks its limits.

#include "platform/CodeConversion.h"
#include "platform/FilePrompt.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include "common/FreeTypeOutline.h"
#include "common/MainWindowFixture.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kUndecodableGlyph = 3;  // う
const char* const kKeptMessage = "次の文字のデータは読み込めないため、ファイルにあるまま保存します。\nCID=3(う)";

// fontTools' reading of a saved font beside its source: for each glyph
// whether its charstring bytes are the source's, then the head box of each.
const char* const kFontToolsComparison = R"(import sys
from fontTools.ttLib import TTFont
source, saved = TTFont(sys.argv[1]), TTFont(sys.argv[2])
def charstrings(font):
    cff = font['CFF '].cff
    return cff[cff.fontNames[0]].CharStrings
a, b = charstrings(source), charstrings(saved)
print(' '.join('1' if a[g].bytecode == b[g].bytecode else '0' for g in source.getGlyphOrder()))
for font in (saved, source):
    print(font['head'].xMin, font['head'].yMin, font['head'].xMax, font['head'].yMax)
)";

struct FontToolsView {
    QString sameCharstrings;
    QString headBox;
    QString sourceHeadBox;
};

FontToolsView ReadWithFontTools(const QString& source, const QString& saved)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kFontToolsComparison), source, saved});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return lines.size() == 3 ? FontToolsView{lines[0], lines[1], lines[2]} : FontToolsView{};
}

// A font, and the message its save must show (empty for none).
struct KeptGlyphFont {
    const char* name;
    const char* message;
};

void PrintTo(const KeptGlyphFont& font, std::ostream* os) { *os << font.name; }

class UndecodableGlyphSaveRoute : public MainWindowTest, public ::testing::WithParamInterface<KeptGlyphFont> {
protected:
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install({});
        MainWindowTest::TearDown();
    }
    QString source() const { return FixturePath(GetParam().name); }
    // A fresh copy of the font opened, showing あ.
    void openFresh()
    {
        m_app->CloseAllDocuments(true);
        settle();
        recorder().clear();
        m_doc = open(source());
        ASSERT_NE(m_doc, nullptr);
        EXPECT_TRUE(NothingShown());
        ASSERT_NE(view(), nullptr);
        ASSERT_NE(view()->m_nGlyph, kUndecodableGlyph);
    }
    bool saveAs(const QString& path)
    {
        ModalRunner<CFilePrompt>::Install([path](CFilePrompt& prompt) {
            prompt.chosenPath = path;
            return int(IDOK);
        });
        return chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")});
    }
    // The save's message checked, the file read by FreeType and fontTools:
    // every glyph as in the source but the one emptied, the undecodable one
    // byte for byte, the font's box its.
    void expectSavedKeepingTheGlyph(const QString& saved, int emptied)
    {
        if (*GetParam().message) {
            ASSERT_EQ(recorder().messages().size(), 1u);
            EXPECT_EQ(recorder().last().type & MB_ICONMASK, unsigned(MB_ICONWARNING));
            EXPECT_TRUE(ShownOnce(0, QString::fromUtf8(GetParam().message)));
        } else {
            EXPECT_TRUE(NothingShown());
        }
        EXPECT_FALSE(m_doc->IsModified());

        const FreeTypeOutlineFace before = FreeTypeOutlineFace::FromFile(source());
        const FreeTypeOutlineFace after = FreeTypeOutlineFace::FromFile(saved);
        ASSERT_TRUE(before.IsOpen() && after.IsOpen());
        ASSERT_EQ(after.NumGlyphs(), before.NumGlyphs());
        QStringList same;
        for (int glyph = 0; glyph < before.NumGlyphs(); ++glyph) {
            std::vector<CGlyphPoint> expected, actual;
            // FreeType draws the glyph in the saved font where it drew it in the source.
            ASSERT_EQ(after.Outline(glyph, actual), before.Outline(glyph, expected)) << glyph;
            if (glyph == emptied)
                EXPECT_TRUE(actual.empty());
            else
                EXPECT_EQ(actual, expected) << "glyph " << glyph;
            same << (glyph == emptied ? QStringLiteral("0") : QStringLiteral("1"));
        }
        const FontToolsView read = ReadWithFontTools(source(), saved);
        EXPECT_EQ(read.sameCharstrings, same.join(u' '));
        EXPECT_FALSE(read.headBox.isEmpty());
        EXPECT_EQ(read.headBox, read.sourceHeadBox);
    }

    CKivrelDoc* m_doc = nullptr;
};

TEST_P(UndecodableGlyphSaveRoute, CtrlSAfterAnEditAndSaveAsKeepTheGlyph)
{
    openFresh();
    const int edited = view()->m_nGlyph;
    pressOnView(Qt::Key_A, Qt::ControlModifier);
    pressOnView(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_TRUE(m_doc->IsModified());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    expectSavedKeepingTheGlyph(m_doc->GetPathName(), edited);

    openFresh();
    const QString copy = m_dir.filePath(QStringLiteral("saved-as.otf"));
    ASSERT_TRUE(saveAs(copy));
    EXPECT_EQ(QFileInfo(m_doc->GetPathName()).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
    expectSavedKeepingTheGlyph(copy, -1);
}

// The character table loads the glyph for its cell, empty where it cannot
// be decoded; the save still tells it from a glyph that draws nothing. The
// table shows glyphs by CID, as its user last left it.
TEST_P(UndecodableGlyphSaveRoute, CtrlSAfterTheCharacterTableShowedTheGlyphKeepsIt)
{
    WriteSettingDword(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_nCodeKind"), CodeKind::Cid);
    openFresh();
    const int edited = view()->m_nGlyph;
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("文字一覧(&H)")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->m_CharData[kUndecodableGlyph].m_bOutlineLoaded != 0; }));
    EXPECT_TRUE(NothingShown());
    pressOnView(Qt::Key_A, Qt::ControlModifier);
    pressOnView(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_TRUE(m_doc->IsModified());
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    expectSavedKeepingTheGlyph(m_doc->GetPathName(), edited);
}

INSTANTIATE_TEST_SUITE_P(Fonts, UndecodableGlyphSaveRoute,
                         ::testing::Values(KeptGlyphFont{"deep-subrs.otf", kKeptMessage},
                                           KeptGlyphFont{"many-hintmasks.otf", ""},
                                           KeptGlyphFont{"hintmask-budget.otf", kKeptMessage}),
                         [](const auto& info) {
                             const std::string name = info.param.name;
                             return name == "deep-subrs.otf"       ? std::string("DeepSubroutineCalls")
                                    : name == "many-hintmasks.otf" ? std::string("ManyHintMasks")
                                                                   : std::string("HintMasksPastTheBudget");
                         });

} // namespace

// Overlap removal on a real font's glyph the way a user runs it: the glyph
// opened in the main window, Ctrl+A, the Edit menu's item, then Save As. A
// glyph with nothing to merge must come back from the saved file on its own
// outline, read by FreeType and by the program's own reader: no point of the
// saved outline off the opened one, and no point of the opened outline off
// the saved one (a dropped point that did not lie on the outline).

#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"

#include "common/FreeTypeOutline.h"
#include "common/MainWindowFixture.h"
#include "common/OutlineNearness.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Outline = std::vector<CGlyphPoint>;

const QString kSavedRouteMincho =
    QStringLiteral("/usr/share/texlive/texmf-dist/fonts/opentype/public/haranoaji/HaranoAjiMincho-Regular.otf");

// A copy of a font that carries the revision of a font this program made:
// fonts from elsewhere open read-only. Empty when the copy fails.
QString EditableFontCopy(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    auto u16 = [&bytes](qsizetype at) { return (uint8_t(bytes[at]) << 8) | uint8_t(bytes[at + 1]); };
    auto u32 = [&](qsizetype at) { return (uint32_t(u16(at)) << 16) | uint32_t(u16(at + 2)); };
    const int tables = u16(4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * i;
        if (bytes.mid(record, 4) != "head")
            continue;
        const qsizetype revision = qsizetype(u32(record + 8)) + 4;
        const char fiveZero[] = {0, 5, 0, 0};
        bytes.replace(revision, 4, fiveZero, 4);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return target;
    }
    return {};
}

class OverlapRemovalSavedRoute : public MainWindowTest {
protected:
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install({});
        MainWindowTest::TearDown();
    }
    bool saveAs(const QString& path)
    {
        ModalRunner<CFilePrompt>::Install([path](CFilePrompt& prompt) {
            prompt.chosenPath = path;
            return int(IDOK);
        });
        return chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")});
    }
};

// The farther of the two distances: saved from opened, opened from saved.
double FartherOfBothWays(const Outline& opened, const Outline& saved, std::string& where)
{
    const OutlineDeviation out = FarthestPointFrom(OutlineNearness(opened), saved, 100.0);
    const OutlineDeviation in = FarthestPointFrom(OutlineNearness(saved), opened, 100.0);
    std::ostringstream at;
    at << "saved off opened " << out.distance << " at (" << out.at.x << ", " << out.at.y << "), opened off saved "
       << in.distance << " at (" << in.at.x << ", " << in.at.y << ")";
    where = at.str();
    return std::max(out.distance, in.distance);
}

TEST_F(OverlapRemovalSavedRoute, GlyphsWithNothingToMergeAreSavedOnTheirOutlines)
{
    if (!QFileInfo::exists(kSavedRouteMincho))
        GTEST_SKIP() << "HaranoAji Mincho Regular (texlive-lang-japanese) is not installed";
    const uint16_t glyphs[] = {17900, 18800};
    const QString copy = EditableFontCopy(kSavedRouteMincho, m_dir.filePath(QStringLiteral("mincho.otf")));
    ASSERT_FALSE(copy.isEmpty());
    auto* doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(copy));
    settle();
    ASSERT_NE(doc, nullptr);
    std::vector<Outline> opened;
    for (uint16_t glyph : glyphs) {
        SCOPED_TRACE(glyph);
        ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, glyph}));
        settle();
        ASSERT_EQ(view()->m_nGlyph, glyph);
        opened.push_back(doc->m_CharData[glyph].m_Outline);
        pressOnView(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("編集(&E)"), QStringLiteral("オーバーラップ輪郭を削除(&V)")}));
        // Points on straight runs and flat curves go: the command did work.
        EXPECT_LT(doc->m_CharData[glyph].m_Outline.size(), opened.back().size());
    }
    const QString saved = m_dir.filePath(QStringLiteral("merged.otf"));
    ASSERT_TRUE(saveAs(saved));
    const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(saved);
    ASSERT_TRUE(face.IsOpen());
    m_app->CloseAllDocuments(true);
    settle();
    CKivrelDoc* reread = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(saved));
    settle();
    ASSERT_NE(reread, nullptr);
    for (size_t i = 0; i < std::size(glyphs); ++i) {
        SCOPED_TRACE(glyphs[i]);
        const std::optional<Outline> byFreeType = face.ClosedOutline(glyphs[i]);
        ASSERT_TRUE(byFreeType);
        ASSERT_TRUE(reread->ShowGlyph({0, 0, 0, 0, glyphs[i]}));
        settle();
        const Outline byProgram = reread->m_CharData[glyphs[i]].m_Outline;
        std::string where;
        EXPECT_LE(FartherOfBothWays(opened[i], *byFreeType, where), 0.5) << "FreeType: " << where;
        EXPECT_LE(FartherOfBothWays(opened[i], byProgram, where), 0.5) << "reader: " << where;
    }
}

} // namespace

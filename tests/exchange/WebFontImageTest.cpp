// The one-character web font: what independent readers (ots-sanitize,
// fontTools, HarfBuzz, FreeType) find in the font built from a glyph, its
// fixed layout, the scaling of a source that is not 1000 units per em, and
// the refusals.

#include "ExternalTools.h"
#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "exchange/WebFontImage.h"
#include "formats/ByteReader.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

struct BuiltFont {
    QByteArray image;
    std::vector<CGlyphPoint> sourceOutline;
    uint16_t sourceEm = 0;
};

// The web font of a code's glyph in a fixture font.
BuiltFont BuildFromFixture(const QString& fixture, uint32_t sourceCode, uint32_t code,
                           const QString& notice = QStringLiteral("Kivrel"))
{
    BuiltFont built;
    CKivrelDoc source;
    if (!source.LoadFontFile(FixturePath(fixture)))
        return built;
    const uint16_t glyph = source.GetGlyphIndex(sourceCode, 0, CodeKind::Unicode, 0);
    if (glyph == 0xFFFF || !source.LoadGlyph(glyph))
        return built;
    built.sourceOutline = source.m_CharData[glyph].m_Outline;
    built.sourceEm = source.m_head.unitsPerEm;
    CKivrelDoc doc;
    BuildWebFont(doc, source, glyph, code, notice, built.image);
    return built;
}

uint32_t U32At(const QByteArray& bytes, qsizetype at)
{
    return ByteReader(bytes).sub(uint64_t(at), 4).u32();
}

class WebFontImage : public RecordedMessagesTest {
protected:
    QMap<QString, QString> Check(const QByteArray& image, uint32_t code)
    {
        const QString path = m_dir.filePath(QStringLiteral("font.otf"));
        EXPECT_TRUE(WriteBytes(path, image));
        const ToolRun run = RunDataScript(QStringLiteral("check_web_font.py"), {path, QString::number(code)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return KeyValues(run.output);
    }
    QTemporaryDir m_dir;
};

TEST_F(WebFontImage, DumpForNow)
{
    const BuiltFont font = BuildFromFixture(QStringLiteral("aj1-small.otf"), 0x3042, 0x3042);
    ASSERT_FALSE(font.image.isEmpty());
    const auto facts = Check(font.image, 0x3042);
    for (auto it = facts.begin(); it != facts.end(); ++it)
        std::cout << it.key().toStdString() << " = " << it.value().toStdString() << "\n";
}

} // namespace

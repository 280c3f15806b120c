/*
 * Picks a face for each preview character, shapes the character with HarfBuzz and paints the glyph
 * through Qt. Draw calls Shape, which asks FaceFor for a face, has CharacterIn turn a foreign
 * glyph number into something that can be shown, and leaves the face in m_lastFace for Draw to
 * take its raw font from. Faces and name lookups are cached, failed ones included, until Clear.
 * Offsets and advances stay in font units until Draw scales them to pixels.
 */
#include "sysfonts/PreviewGlyphRenderer.h"

#include "platform/CharacterInk.h"
#include "platform/FontCatalog.h"
#include "platform/FontSubstitution.h"
#include "platform/FreeTypeFace.h"
#include "platform/GaijiLinks.h"
#include "platform/GlyphNumberSharing.h"
#include "platform/ScreenDpi.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>

#include <hb-ot.h>
#include <hb.h>

#include <vector>

// Owns its HarfBuzz font, so it is kept behind a shared_ptr and not copied: a copy would destroy
// the font twice. A null font marks a file that could not be read or has no glyphs, which is why
// FaceFor tests it before use.
struct CPreviewGlyphRenderer::Face {
    QString path;
    int index = 0;
    QString faceName; // the name it was asked by, when it was
    hb_font_t* font = nullptr;
    unsigned unitsPerEm = 1000;
    FaceCids cids;
    QHash<int, QRawFont> raw; // by pixel size in 1/64
    ~Face()
    {
        if (font)
            hb_font_destroy(font);
    }
};

namespace {

// Whether the face draws the character: mapped, and inked where the
// character has ink. A glyph number is the face's own.
bool DrawsCharacter(hb_font_t* font, const GlyphPreviewChar& ch)
{
    hb_codepoint_t glyph = 0;
    if (ch.nCode == 0)
        return true;
    if (!hb_font_get_nominal_glyph(font, ch.nCode, &glyph))
        return false;
    hb_glyph_extents_t extents {};
    // A space needs only a mapping, while a letter mapped to an empty glyph counts as missing and
    // sends FaceFor on to the next face.
    return !CharacterHasInk(char32_t(ch.nCode))
        || (hb_font_get_glyph_extents(font, glyph, &extents) && (extents.width != 0 || extents.height != 0));
}

// The glyph the character map alone gives, before any layout feature.
hb_codepoint_t MappedGlyph(hb_font_t* font, const GlyphPreviewChar& ch)
{
    hb_codepoint_t glyph = 0;
    hb_font_get_glyph(font, ch.nCode, ch.nSelector, &glyph);
    return glyph;
}

QString LinkedGaijiFile(const QString& faceName)
{
    std::vector<GaijiFontInfo> links;
    if (!ReadGaijiLinks(links))
        return QString();
    for (const GaijiFontInfo& link : links) {
        if (link.faceName == faceName)
            return link.filePath;
    }
    return QString();
}

// The file of the face a name stands for that HarfBuzz reads: a face
// installed both as Type 1 and as OpenType is drawn from its OpenType file.
bool PreviewFontFile(const QString& faceName, QString& path, int& index)
{
    InstalledFace named;
    if (!FontCatalog::FindFace(faceName, named))
        return false;
    path = named.file;
    index = named.index;
    if (named.format != InstalledFace::type1)
        return true;
    for (const InstalledFace& face : FontCatalog::Faces()) {
        const bool sfnt = face.format == InstalledFace::trueType || face.format == InstalledFace::cff;
        const bool same = face.family == named.family && face.style == named.style && face.weight == named.weight
            && face.italic == named.italic;
        if (sfnt && same) {
            path = face.file;
            index = face.index;
            break;
        }
    }
    return true;
}

} // namespace

CPreviewGlyphRenderer::CPreviewGlyphRenderer() = default;
CPreviewGlyphRenderer::~CPreviewGlyphRenderer() = default;

void CPreviewGlyphRenderer::Clear()
{
    // m_byName holds plain pointers to the faces m_faces owns, so the two must be emptied
    // together.
    m_byName.clear();
    m_gaijiFiles.clear();
    m_partners.clear();
    m_faces.clear();
    m_fontCids.reset();
}

const PreviewFontCids& CPreviewGlyphRenderer::FontCidsRead() const
{
    if (!m_fontCids)
        m_fontCids = m_cidsOf ? m_cidsOf() : PreviewFontCids{};
    return *m_fontCids;
}

CPreviewGlyphRenderer::Face* CPreviewGlyphRenderer::OpenFace(const QString& path, int index)
{
    const QString key = path + QLatin1Char('#') + QString::number(index);
    if (auto found = m_faces.find(key); found != m_faces.end())
        return found->get();
    auto face = std::make_shared<Face>();
    face->path = path;
    face->index = index;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData());
    if (blob) {
        hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
        hb_blob_destroy(blob);
        // At least 1, because Draw divides by it.
        face->unitsPerEm = std::max(1u, hb_face_get_upem(hbFace));
        // Data that is no font, or an index past the end of a collection, gives a face with no
        // glyphs; font then stays null.
        if (hb_face_get_glyph_count(hbFace) > 0)
            face->font = hb_font_create(hbFace);
        hb_face_destroy(hbFace);
    }
    FreeTypeFace ft;
    if (face->font && ft.open(path, index))
        face->cids = FaceCids(ft.face());
    // Stored even when opening failed, so a bad file is tried once. The hash holds shared
    // pointers, so the address returned stays valid when it grows.
    m_faces.insert(key, face);
    return face.get();
}

CPreviewGlyphRenderer::Face* CPreviewGlyphRenderer::NamedFace(const QString& faceName)
{
    if (auto found = m_byName.find(faceName); found != m_byName.end())
        return *found;
    QString path;
    int index = 0;
    Face* face = PreviewFontFile(faceName, path, index) ? OpenFace(path, index) : nullptr;
    // Two names can lead to one Face; the first is kept, and RawFont uses it to fetch later faces
    // of a collection.
    if (face && face->faceName.isEmpty())
        face->faceName = faceName;
    m_byName.insert(faceName, face);
    return face;
}

CPreviewGlyphRenderer::Face* CPreviewGlyphRenderer::GaijiFace(const QString& faceName)
{
    auto link = m_gaijiFiles.find(faceName);
    // An empty path is remembered too, so the links are read at most once for each name between
    // calls to Clear.
    if (link == m_gaijiFiles.end())
        link = m_gaijiFiles.insert(faceName, LinkedGaijiFile(faceName));
    return link->isEmpty() ? nullptr : OpenFace(*link, 0);
}

const QStringList& CPreviewGlyphRenderer::PartnersOf(const QString& faceName)
{
    auto found = m_partners.find(faceName);
    if (found == m_partners.end())
        found = m_partners.insert(faceName, JapaneseFamiliesFor(faceName));
    return *found;
}

CPreviewGlyphRenderer::Face* CPreviewGlyphRenderer::FaceFor(const QString& faceName, const GlyphPreviewChar& ch)
{
    Face* face = NamedFace(faceName);
    if (face && face->font && DrawsCharacter(face->font, ch))
        return face;
    // The characters a face lacks come from its linked gaiji file, then from
    // the Japanese face that goes with it (or stands for a name not
    // installed), as text in that face is drawn elsewhere.
    if (ch.nCode != 0) {
        if (Face* linked = GaijiFace(faceName); linked && linked->font && DrawsCharacter(linked->font, ch))
            return linked;
        for (const QString& partner : PartnersOf(faceName)) {
            Face* other = NamedFace(partner);
            if (other && other->font && DrawsCharacter(other->font, ch))
                return other;
        }
    }
    if (face && face->font)
        return face;
    const QStringList& partners = PartnersOf(faceName);
    Face* standIn = partners.isEmpty() ? nullptr : NamedFace(partners.front());
    return standIn && standIn->font ? standIn : nullptr;
}

std::optional<GlyphPreviewChar> CPreviewGlyphRenderer::CharacterIn(const Face& face, const QString& faceName,
                                                                   const GlyphPreviewChar& ch,
                                                                   const PreviewGlyphNumbers& numbers) const
{
    if (ch.nCode != 0)
        return ch;
    // The edited font's own face, found under its own name, has its numbers.
    const bool ownFace = numbers.ownFace && &face == m_byName.value(faceName);
    if (ownFace)
        return ch;
    const PreviewFontCids& font = FontCidsRead();
    // Glyph numbers of two fonts are unrelated, but a CID means the same character in both: if
    // glyph 5 of the edited font has CID 843, the result is this face's glyph for CID 843. A
    // number beyond the table, or a lookup that ends at glyph 0, gives nothing.
    if (CrossesByCid(font.collection, face.cids.Collection())) {
        const unsigned glyph = ch.nGlyph < font.cids.size() ? face.cids.GlyphOfCid(font.cids[ch.nGlyph]) : 0;
        if (glyph == 0)
            return std::nullopt;
        return GlyphPreviewChar{0, 0, uint16_t(glyph)};
    }
    GlyphPreviewChar character{0, 0, ch.nGlyph};
    // From here the entry carries a real code, so Shape goes on with the character instead of the
    // number. Code 0 is refused because it would be read as a glyph number again.
    if (!m_characterOf || !m_characterOf(ch.nGlyph, character.nCode, character.nSelector) || character.nCode == 0)
        return std::nullopt;
    return character;
}

ShapedPreviewGlyph CPreviewGlyphRenderer::Shape(const QString& faceName, const GlyphPreviewChar& asked, bool vertical,
                                                bool verticalForms, const PreviewGlyphNumbers& numbers)
{
    ShapedPreviewGlyph shaped;
    Face* face = FaceFor(faceName, asked);
    if (!face)
        return shaped;
    const std::optional<GlyphPreviewChar> character = CharacterIn(*face, faceName, asked, numbers);
    if (!character)
        return shaped;
    const GlyphPreviewChar& ch = *character;
    // The first face was chosen for a glyph number, which any usable face accepts, so a number
    // turned into a character needs a face chosen anew for it.
    if (ch.nCode != asked.nCode && !(face = FaceFor(faceName, ch)))
        return shaped;
    m_lastFace = face;
    shaped.unitsPerEm = static_cast<int>(face->unitsPerEm);
    // HarfBuzz fonts are scaled to their units per em by default, so advances compare directly:
    // 1000 of 1000 is full width, 500 is not.
    const auto fullWidth = [face](hb_codepoint_t glyph) {
        return static_cast<unsigned>(hb_font_get_glyph_h_advance(face->font, glyph)) >= face->unitsPerEm;
    };
    shaped.found = true;
    if (ch.nCode == 0) {
        shaped.glyph = ch.nGlyph;
        shaped.upright = !vertical || (verticalForms && fullWidth(ch.nGlyph));
        if (shaped.upright && vertical) {
            hb_position_t x = 0, y = 0;
            // This gives the vertical origin as seen from the horizontal one; negated, it leads
            // from the pen back to the horizontal origin. With (500, 880) the offsets are -500 and
            // -880, which Draw turns into a move left and down.
            hb_font_get_glyph_v_origin(face->font, ch.nGlyph, &x, &y);
            shaped.xOffset = -x;
            shaped.yOffset = -y;
        }
        return shaped;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_codepoints(buffer, &ch.nCode, 1, 0, 1);
    if (ch.nSelector != 0)
        hb_buffer_add_codepoints(buffer, &ch.nSelector, 1, 0, 1);
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, verticalForms ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
    std::vector<hb_feature_t> features;
    for (const char* off : {"kern", "palt", "vkrn", "vpal", "liga", "clig"})
        features.push_back({hb_tag_from_string(off, -1), 0, 0, HB_FEATURE_GLOBAL_END});
    if (verticalForms) {
        for (const char* on : {"vert", "vrt2"})
            features.push_back({hb_tag_from_string(on, -1), 1, 0, HB_FEATURE_GLOBAL_END});
    }
    hb_shape(face->font, buffer, features.data(), static_cast<unsigned>(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    // Only the first glyph is kept, as one character was put in. Shaped top to bottom, its offsets
    // already include the vertical origin, so they mean the same as those set for glyph numbers
    // above.
    if (count > 0) {
        shaped.glyph = info[0].codepoint;
        shaped.xOffset = pos[0].x_offset;
        shaped.yOffset = pos[0].y_offset;
    }
    hb_buffer_destroy(buffer);
    // In a 1000-unit font a comma replaced by its vertical form stands upright, as does an
    // unreplaced ideograph of advance 1000, while an unreplaced letter of advance 500 is turned.
    if (vertical)
        shaped.upright = verticalForms && (shaped.glyph != MappedGlyph(face->font, ch) || fullWidth(shaped.glyph));
    return shaped;
}

QRawFont CPreviewGlyphRenderer::RawFont(Face& face, double pixelSize)
{
    const int key = RoundToInt(pixelSize * 64);
    if (auto found = face.raw.find(key); found != face.raw.end())
        return *found;
    QRawFont raw(face.path, pixelSize, QFont::PreferNoHinting);
    if (face.index != 0 && !face.faceName.isEmpty()) {
        // A file holds the first face of a collection only: later faces come by name.
        QFont font(face.faceName);
        font.setHintingPreference(QFont::PreferNoHinting);
        raw = QRawFont::fromFont(font);
        raw.setPixelSize(pixelSize);
    }
    face.raw.insert(key, raw);
    return raw;
}

void CPreviewGlyphRenderer::Draw(QPainter& painter, const CGlyphPreviewWaku& frame, const PlacedPreviewChar& placed,
                                 int dpiY)
{
    if (placed.ch.nCode == 10 || placed.ch.nCode == 13 || placed.ch.nCode == 9)
        return;
    const ShapedPreviewGlyph shaped = Shape(frame.m_strFaceName, placed.ch, frame.m_bVertical, frame.UsesVerticalForms(),
                                            {!frame.m_bOtherFont});
    if (!shaped.found || !m_lastFace)
        return;
    const double pixelSize = dpiY * placed.pointSize / 72.0;
    const QRawFont raw = RawFont(*m_lastFace, pixelSize);
    if (!raw.isValid())
        return;
    // At 96 dpi, 12 points are 16 pixels; with 1000 units per em each font unit is then 0.016
    // pixel.
    const double scale = pixelSize / shaped.unitsPerEm;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes({static_cast<quint32>(shaped.glyph)});
    run.setPositions({QPointF(0, 0)});
    painter.save();
    if (!frame.m_bVertical) {
        painter.translate(placed.pen.x() + shaped.xOffset * scale, placed.pen.y() - shaped.yOffset * scale);
    } else if (shaped.upright) {
        // The pen is at the column's right edge and cross is its width: pen 100 and cross 20 put
        // the centre at 90.
        const double centre = placed.pen.x() - placed.cross / 2.0;
        painter.translate(centre + shaped.xOffset * scale, placed.pen.y() - shaped.yOffset * scale);
    } else {
        // Turned a quarter clockwise: the glyph's top faces the column's right edge.
        painter.translate(placed.pen.x() - placed.ascent, placed.pen.y());
        // After the turn the baseline runs down the page and the ascent points right: pen 100 and
        // ascent 14 put the baseline at x 86 and the top at 100.
        painter.rotate(90);
    }
    painter.drawGlyphRun(QPointF(0, 0), run);
    painter.restore();
}

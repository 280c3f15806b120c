/*
 * Finds the file of an installed face, or of its substitute, opens it with FreeType and derives
 * Windows-style text metrics in the font's design units. Any failure to find or open it returns
 * the zeroed struct.
 */
#include "model/TemplateFont.h"

#include "platform/FontSubstitution.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>

TemplateFontMetrics ReadTemplateFontMetrics(const QString& faceName)
{
    TemplateFontMetrics m;
    QString path;
    int index = 0;
    FreeTypeFace font;
    // A name not installed is measured in the face that is drawn for it.
    if (faceName.isEmpty()
        || (!FindInstalledFontFile(faceName, path, index)
            && !FindInstalledFontFile(SubstituteInstalledFace(faceName), path, index))
        || !font.open(path, index))
        return m;
    const FT_Face face = font.face();
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    m.emSize = face->units_per_EM;
    // FreeType marks a missing OS/2 table with version 0xFFFF. The fallback then leaves
    // avgCharWidth at 0.
    if (os2 && os2->version != 0xFFFF) {
        m.ascent = os2->usWinAscent;
        m.descent = os2->usWinDescent;
        m.avgCharWidth = os2->xAvgCharWidth;
        m.weight = os2->usWeightClass;
    } else {
        m.ascent = face->ascender;
        // The descender is normally negative below the baseline, while the struct keeps descent
        // positive.
        m.descent = std::abs(face->descender);
        m.weight = 400;
    }
    m.height = m.ascent + m.descent;
    // With an em of 1000, ascent 880 and descent 220, height is 1100 and internal leading 100.
    m.internalLeading = std::max(0, m.height - m.emSize);
    if (hhea) {
        // The line gap beyond what the Windows extents already cover.
        const int hheaLine = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
        // Continuing that example, an hhea line of 880 + 120 + 200 = 1200 leaves 100.
        m.externalLeading = std::max(0, hheaLine - m.height);
    }
    m.maxCharWidth = face->max_advance_width;
    return m;
}

/*
 * Opens one face of a font file with a FreeType library of its own and copies whole tables out of
 * it once open has succeeded.
 */
#include "platform/FreeTypeFace.h"

#include <QFile>

#include FT_TRUETYPE_TABLES_H

FreeTypeFace::~FreeTypeFace()
{
    // The face goes first: FT_Done_FreeType frees the library's remaining faces, so the other
    // order would free it twice.
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool FreeTypeFace::open(const QString& path, int faceIndex)
{
    // One successful open per object; after a failed one, a retry reuses the library already made.
    if (m_face || (!m_library && FT_Init_FreeType(&m_library) != 0))
        return false;
    const QByteArray file = QFile::encodeName(path);
    if (FT_New_Face(m_library, file.constData(), faceIndex, &m_face) != 0) {
        m_face = nullptr;
        return false;
    }
    return true;
}

std::optional<QByteArray> FreeTypeFace::table(const char tag[4]) const
{
    if (!m_face)
        return std::nullopt;
    const FT_ULong ftTag = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
    FT_ULong length = 0;
    // With no buffer and length 0, FreeType only reports the table's size; the second call copies
    // the bytes.
    if (FT_Load_Sfnt_Table(m_face, ftTag, 0, nullptr, &length) != 0)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    if (FT_Load_Sfnt_Table(m_face, ftTag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) != 0)
        return std::nullopt;
    return bytes;
}

#pragma once
// One font face opened with FreeType, closed with its library when it goes.

#include <QByteArray>
#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>

class FreeTypeFace {
public:
    FreeTypeFace() = default;
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    bool open(const QString& path, int faceIndex);
    bool isOpen() const { return m_face != nullptr; }
    FT_Face face() const { return m_face; }

    // The whole of a table of the font ('cmap', 'OS/2' ...); nullopt when
    // the font has none or it cannot be read.
    std::optional<QByteArray> table(const char tag[4]) const;

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

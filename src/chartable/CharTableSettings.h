#pragma once
// The character table's settings, section "CharTableWnd", and its placement
// (section "ChrTblWindow", value "WindowPos"). A value that cannot be read
// keeps its default; the code kind of a Type 1 document lives in a value of
// its own, and the scroll position is kept per font kind.

#include "platform/ColorRef.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

struct CharTableSettings {
    int nFontSize = 24;
    int nSampleSize = 16;
    int nWidthType = 0;
    bool bSameFrameSampleGlyph = false;
    bool bDispOnlyCreatedChar = false;
    bool bDispCode = true;
    bool bSGClick = false;
    bool bViewWhenScroll = false;
    bool bTopMost = false;
    int nCodeKind = 1;
    COLORREF crChar = 0x000000;
    COLORREF crBack = 0xF0F0F0; // the system's button face
    COLORREF crOpenBack = 0xFFFFFF;
    COLORREF crSampleOther = 0x000000;
    COLORREF crSample = 0xFFFFFF;
    COLORREF crOpenSample = 0xFFC0FF;
    COLORREF crGsubAlltMark = 0xFF0000;
    COLORREF crIVSMark = 0x808000;
    bool bHidesOnDeactivate = false;
    int nLeftColumn = 0;
    int nTopRow = 0;
    bool bListMode = false;
    QString strSampleFontName; // empty: none stored
};

// "1BYTE" (Latin), "1BYTESYMBOL" (symbol) or "JAPAN".
QString ScrollPositionSuffix(int fontKind);
QString CodeKindValueName(bool type1Document);
QString SampleFontValueName(int fontKind);

CharTableSettings LoadCharTableSettings(int fontKind, bool type1Document);
// The values the settings dialog changes.
void SaveCharTableDialogSettings(const CharTableSettings& settings);

// The section's name and its flag helpers for the window's other values.
extern const QString kCharTableSection;
bool ReadCharTableFlag(const QString& name, bool fallback);
void WriteCharTableFlag(const QString& name, bool value);

// A placement: the flags (2 restores maximised), show command (3 maximised),
// minimised and maximised positions and the normal rectangle.
struct CharTablePlacement {
    uint32_t flags = 0;
    uint32_t showCmd = 1;
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
    QRect normal;
};
// Only a value with all ten fields counts.
std::optional<CharTablePlacement> LoadCharTablePlacement();
void SaveCharTablePlacement(const CharTablePlacement& placement);

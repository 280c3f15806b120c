#pragma once
// What the code lookups, the font-kind decision and the proportional-metrics
// rules need to know of the font's other tables. The load sequence fills it
// from maxp, OS/2, the table directory and the CFF ROS once they are read.

#include <cstdint>

struct FontFacts {
    // maxp numGlyphs.
    uint32_t numGlyphs = 0;
    bool hasGlyf = false;
    bool hasVorg = false;
    bool hasGsub = false;
    bool hasGpos = false;
    // The CFF ROS names registry "Adobe" and ordering "Identity" as custom
    // strings, supplement 0.
    bool cffRosAdobeIdentity0 = false;
    // The font is CID-keyed in Adobe-Japan1 (IsAdobeJapan1Cff).
    bool cffRosAdobeJapan1 = false;
    // The font may be edited and saved.
    bool editable = true;
    // OS/2 usFirstCharIndex and usLastCharIndex.
    uint16_t usFirstCharIndex = 0;
    uint16_t usLastCharIndex = 0;
};

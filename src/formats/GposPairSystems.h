#pragma once
// Which language systems of a font's GPOS kern a pair: what a refusal to
// change the pair names, so that the user knows where the font would have
// changed.

#include <QByteArray>

#include <cstdint>
#include <vector>

// A language system: its script's tag and its language's, 0 for the
// script's default.
struct GposLanguageSystem {
    uint32_t script = 0;
    uint32_t language = 0;

    bool operator==(const GposLanguageSystem&) const = default;
};

// The language systems of `source` whose feature of the tag ('kern' or
// 'vkrn') has a pair adjustment naming the pair by its glyphs; where none
// does (a pair new to the font), those whose feature of the tag exists;
// where none has it, every language system. In ScriptList order, the
// default language system before the script's languages. None for a
// source that cannot be read.
std::vector<GposLanguageSystem> LanguageSystemsKerningPair(const QByteArray& source, uint32_t numGlyphs,
                                                           uint32_t tag, uint16_t first, uint16_t second);

// The language systems (in both tables, by their tags) whose feature of the
// tag held class kerning in `before` and gives the same class sets in
// `after`: what a save that edited class kerning left as the font had it.
// In ScriptList order of `before`. None when either table cannot be read.
std::vector<GposLanguageSystem> LanguageSystemsKeepingClassKerning(const QByteArray& before, const QByteArray& after,
                                                                   uint32_t numGlyphs, uint32_t tag);

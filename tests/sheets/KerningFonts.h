#pragma once
// Fonts opened the way the kerning tests need them, and their glyphs by character.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "sheets/KernPairList.h"

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<CKivrelDoc> OpenKerningFont(const QString& path)
{
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    EXPECT_TRUE(doc->LoadFontFile(path)) << path.toStdString();
    return doc;
}

inline std::unique_ptr<CKivrelDoc> OpenAj1Small()
{
    return OpenKerningFont(FixturePath(QStringLiteral("aj1-small.otf")));
}

inline uint16_t GlyphOf(const CKivrelDoc& doc, char16_t c, bool vertical = false)
{
    return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, vertical ? 1 : 0);
}

// The pairs of glyphs 1 to last - 1 with each other, in order, as many as a
// save could store with the rest of `stores`: one more would not fit.
inline KernPairList PairsUpToCapacity(const CKivrelDoc& doc, const GposStoreSnapshot& stores, uint16_t last)
{
    KernPairList all;
    for (uint16_t first = 1; first < last; ++first)
        for (uint16_t second = 1; second < last; ++second)
            all.push_back({first, second, -20});
    const auto leading = [&](size_t count) { return KernPairList(all.begin(), all.begin() + std::ptrdiff_t(count)); };
    const auto fits = [&](size_t count) {
        GposStoreSnapshot candidate = stores;
        StorePairList(leading(count), candidate.kern);
        return doc.GposStoresFit(candidate);
    };
    size_t fit = 0;
    size_t over = all.size();
    EXPECT_FALSE(fits(over)) << "every pair fits";
    while (over - fit > 1)
        (fits((fit + over) / 2) ? fit : over) = (fit + over) / 2;
    return leading(fit);
}

#pragma once
// Fonts opened the way the kerning tests need them, and their glyphs by character.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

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

#pragma once
// Small helpers for reading fontconfig's lists: owners that free its objects
// and the text of a pattern's value.

#include <QString>

#include <fontconfig/fontconfig.h>

struct FcDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// The n-th string of an object of the pattern; empty when it has none.
inline QString fcString(FcPattern* pattern, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

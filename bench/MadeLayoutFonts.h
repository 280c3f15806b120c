#pragma once
// Layout tables that name one Coverage or class matrix from thousands of
// subtables, made over the glyphs of gpos-shared-set.otf the first time a
// benchmark asks for one (tests/common/SharedLayoutFonts.h), each beside
// 13 MB of honest single adjustments or substitutions that let it expand
// as far as the build before allowed:
//
//     palt-shared-coverage.otf          'palt' of 6,000 subtables of one
//                                       lookup naming one Coverage of 7,999
//                                       glyphs
//     palt-shared-coverage-lookups.otf  the same in 6,000 lookups of one
//                                       subtable each, beside 16 MB
//     kern-overlapping-classes.otf      'kern' of 780 class subtables whose
//                                       matrices overlap, 39 in each of 20
//                                       windows of 64 KB (1.4 MB)
//     vert-shared-subtables.otf         'vert' of 6,000 subtables of one
//                                       lookup naming one Coverage of 3,999
//                                       glyphs
//
// KIVREL_BENCH_MADE_FONTS=<folder> keeps them there, for runs by hand.

#include "common/SharedLayoutFonts.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstring>

inline SharedLayoutSizes MadeLayoutSizes(int lookups, int subtables, size_t fill)
{
    SharedLayoutSizes sizes;
    sizes.lookups = lookups;
    sizes.subtablesPerLookup = subtables;
    sizes.glyphs = 7999;
    sizes.fill = fill;
    sizes.extension = lookups == 1;
    return sizes;
}

// The font's path; an empty string for a name not listed above.
inline QString MadeLayoutFont(const char* name)
{
    static QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("KIVREL_BENCH_MADE_FONTS");
    const QString path = (kept.isEmpty() ? temporary.path() : kept) + QStringLiteral("/") + QString::fromLatin1(name);
    if (QFile::exists(path))
        return path;
    constexpr size_t kFill = size_t(13) << 20;
    QByteArray gpos;
    QByteArray gsub;
    if (std::strcmp(name, "palt-shared-coverage.otf") == 0)
        gpos = SharedCoverageSinglesGpos(MadeLayoutSizes(1, 6000, kFill));
    else if (std::strcmp(name, "palt-shared-coverage-lookups.otf") == 0)
        gpos = SharedCoverageSinglesGpos(MadeLayoutSizes(6000, 1, size_t(16) << 20));
    else if (std::strcmp(name, "kern-overlapping-classes.otf") == 0)
        gpos = OverlappingClassesGpos(MadeLayoutSizes(20, 39, 0), true);
    else if (std::strcmp(name, "vert-shared-subtables.otf") == 0)
        gsub = SharedCoverageSubstitutionsGsub(MadeLayoutSizes(1, 6000, kFill));
    else
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(FontWithLayout(QStringLiteral(KIVREL_FIXTURE_DIR "/gpos-shared-set.otf"), gpos, gsub));
    return path;
}

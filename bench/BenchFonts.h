#pragma once
// Fonts the benchmarks read that a machine may not have.

#include <QString>
#include <QtGlobal>

// HaranoAji Mincho, from Debian's texlive-lang-japanese (not installed by the
// test command: its benchmarks skip without it); KIVREL_TEST_HARANOAJI names
// another path, as it does for the tests.
inline QString BenchHaranoAjiPath()
{
    const QString chosen = qEnvironmentVariable("KIVREL_TEST_HARANOAJI");
    return chosen.isEmpty()
        ? QStringLiteral("/usr/share/texlive/texmf-dist/fonts/opentype/public/haranoaji/HaranoAjiMincho-Regular.otf")
        : chosen;
}

#pragma once
// Fonts the benchmarks read that a machine may not have.

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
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

// The 13 MB font of pair data the user never edits (300 Extension pair
// subtables of 10,900 pairs in 'dist', beside a small 'kern' and 'palt'),
// too large for the fixtures: written by bench/sheet-keys/make_large_gpos.py
// once a run, at the first benchmark that asks for it.
inline QString BenchLargePairDataPath()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large-pair-data.otf"));
    if (!QFileInfo::exists(path))
        QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(KIVREL_BENCH_SOURCE_DIR "/sheet-keys/make_large_gpos.py"), path});
    return path;
}

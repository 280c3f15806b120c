// The installed-face sweep's own reading, whatever the machine has
// installed: faces of every kind the sweep meets are made here from a small
// test font (tests/data/sweep_faces.py) into a folder that a font
// configuration of the test's own lists alone, and the sweep runs over them
// in a second process of this program under that configuration, as a
// developer runs it over an extra folder of fonts. Each face must be checked
// or skipped for its own reason: a face with fontTools' warnings on the
// checker's error stream is checked and passes, and the warnings stay out
// of the output of a check that passed; a face whose edited kern lookup the
// save must make an Extension lookup is checked and passes.

#include "common/TestNameOf.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <map>

#include <gtest/gtest.h>

namespace {

constexpr int kSweepOverFixturesMs = 240000; // generous: a busy machine starts the program slowly
const QString kSweepFacePrefix = QStringLiteral("kivrelsweep");

struct SweepFaceCase {
    const char* file; // after the prefix and a hyphen, as sweep_faces.py names it
    const char* skipped; // the skip's reason begins so; nullptr for a face checked
};

const SweepFaceCase kSweepFaceCases[] = {
    {"warning.otf", nullptr},
    {"extension.otf", nullptr},
    {"signed.otf", "signed (DSIG table)"},
    {"unpaired.otf", "no new pair of the letters a user kerns"},
    {"nogpos.otf", "no GPOS lookups"},
    {"unreadable.otf", "fontTools cannot read it"},
    {"cff2.otf", "CFF2 outlines"},
    {"bare.cff", "not a plain sfnt"},
    {"woff.woff", "not a plain sfnt: a WOFF file"},
    {"woff2.woff2", "not a plain sfnt: a WOFF2 file"},
};

struct SweptFace {
    QString result; // gtest's: "completed" or "skipped"
    QString skipped; // the skip's message, after the place of GTEST_SKIP
    QString failures;
};

// The sweep's tests by the name of the face, from gtest's XML report.
std::map<QString, SweptFace> ReadSweepReport(const QString& path)
{
    std::map<QString, SweptFace> faces;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return faces;
    QXmlStreamReader xml(&file);
    SweptFace* current = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString message = xml.attributes().value(QLatin1String("message")).toString();
        if (xml.name() == QLatin1String("testcase")) {
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            current = &faces[name.section(u'/', -1)];
            current->result = xml.attributes().value(QLatin1String("result")).toString();
        } else if (current && xml.name() == QLatin1String("skipped")) {
            current->skipped = message.section(u'\n', 1);
        } else if (current && xml.name() == QLatin1String("failure")) {
            current->failures += message + u'\n';
        }
    }
    return faces;
}

// A font configuration that lists the folder alone, with its own cache.
bool WriteFontConfig(const QString& path, const QString& folder, const QString& cache)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                             "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
                  .arg(folder, cache)
                  .toUtf8());
    return true;
}

TEST(InstalledGposSweepReading, EveryKindOfFaceIsCheckedOrSkippedForItsOwnReason)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("fonts"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(KIVREL_TEST_DATA_DIR "/sweep_faces.py"), FixturePath(QStringLiteral("keep-marks.otf")),
                folder, kSweepFacePrefix});
    ASSERT_TRUE(make.waitForFinished(120000) && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0)
        << make.readAllStandardError().toStdString();
    const QString config = dir.filePath(QStringLiteral("fonts.conf"));
    ASSERT_TRUE(WriteFontConfig(config, folder, dir.filePath(QStringLiteral("cache"))));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This process may be one shard of several: the second runs the filter whole.
    for (const QString& name : environment.keys())
        if (name.startsWith(QLatin1String("GTEST_")))
            environment.remove(name);
    environment.remove(QStringLiteral("KIVREL_GPOS_SWEEP_KEEP"));
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    const QString report = dir.filePath(QStringLiteral("report.xml"));
    QProcess sweep;
    sweep.setProcessEnvironment(environment);
    sweep.setProcessChannelMode(QProcess::MergedChannels);
    sweep.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Faces/InstalledGposSave.*/") + kSweepFacePrefix + u'*',
                 QStringLiteral("--gtest_output=xml:") + report});
    const bool ended = QTest::qWaitFor([&] { return sweep.state() == QProcess::NotRunning; }, kSweepOverFixturesMs);
    if (!ended)
        sweep.kill();
    sweep.waitForFinished(10000);
    const std::string output = QString::fromUtf8(sweep.readAll()).toStdString();
    ASSERT_TRUE(ended) << "the sweep did not end in time:\n" << output;

    const std::map<QString, SweptFace> faces = ReadSweepReport(report);
    for (const SweepFaceCase& c : kSweepFaceCases) {
        const QString name = QString::fromStdString(
            TestNameOf(kSweepFacePrefix.toStdString() + "-" + c.file + "_0"));
        SCOPED_TRACE(c.file);
        const auto face = faces.find(name);
        ASSERT_NE(face, faces.end()) << "the sweep did not list it:\n" << output;
        EXPECT_EQ(face->second.failures, QString()) << output;
        if (c.skipped) {
            EXPECT_EQ(face->second.result, QStringLiteral("skipped"));
            EXPECT_TRUE(face->second.skipped.startsWith(QLatin1String(c.skipped))) << face->second.skipped.toStdString();
        } else {
            EXPECT_EQ(face->second.result, QStringLiteral("completed")) << face->second.skipped.toStdString();
        }
    }
    EXPECT_EQ(faces.size(), std::size(kSweepFaceCases)) << output;
    // fontTools warns about the dates of the face it checks on its error stream.
    EXPECT_EQ(output.find("timestamp seems very low"), std::string::npos) << output;
}

} // namespace

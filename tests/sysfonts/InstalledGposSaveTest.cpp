// Every installed OpenType CFF face with GPOS, as a font of its own with its
// tables' bytes (a face of a collection taken out of it, a font revision the
// editor saves put in its head), one pair the font does not hold typed on the
// kerning sheet's per-character page as a user types it, then Ctrl+S: fontTools finds every lookup that does not hold the
// typed pair as read, and the one that does with its type, flag, mark
// filtering set, subtables in order with their formats and every other
// record kept; a lookup the save added holds the typed pair alone. The
// shaping of every other pair and entry under every script and language is
// compared by tools/gpos_kept_check.py, which this test's saves feed when
// KIVREL_GPOS_SWEEP_KEEP names a folder.

#include "app/KerningRouteSteps.h"
#include "common/TestNameOf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct InstalledCffFace {
    std::string path;
    int face = 0;
};

// fc-list's CFF faces, each file's faces in order; read once, when the tests
// are listed.
std::vector<InstalledCffFace> InstalledCffFaces()
{
    std::vector<InstalledCffFace> faces;
    FILE* list = popen("fc-list ':fontformat=CFF' --format '%{index}\\t%{file}\\n' 2>/dev/null | sort -t'\t' -k2,2 -k1,1n",
                       "r");
    if (!list)
        return faces;
    char line[4096];
    while (fgets(line, sizeof line, list)) {
        std::string text(line);
        const size_t tab = text.find('\t');
        if (tab == std::string::npos)
            continue;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        faces.push_back({text.substr(tab + 1), std::atoi(text.substr(0, tab).c_str())});
    }
    pclose(list);
    return faces;
}

QString KeptCheckScript()
{
    return QDir(QStringLiteral(KIVREL_TEST_DATA_DIR "/../../tools")).filePath(QStringLiteral("gpos_kept_check.py"));
}

QString RunKeptCheck(const QStringList& args)
{
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{KeptCheckScript()} + args);
    const bool finished = python.waitForFinished(300000);
    const QString output = QString::fromUtf8(python.readAll()).trimmed();
    EXPECT_TRUE(finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
        << output.toStdString();
    return output;
}

class InstalledGposSave : public KerningRouteStepsTest, public ::testing::WithParamInterface<InstalledCffFace> {
protected:
    void SetUp() override
    {
        const InstalledCffFace& face = GetParam();
        m_installed = QString::fromStdString(face.path);
        const QString folder = m_dir.filePath(QStringLiteral("source"));
        ASSERT_TRUE(QDir().mkpath(folder));
        m_source = QDir(folder).filePath(QFileInfo(m_installed).completeBaseName() + QStringLiteral(".otf"));
        RunKeptCheck({QStringLiteral("prepare"), m_installed + QStringLiteral("#%1").arg(face.face), m_source});
        const QStringList hasGpos = RunKeptCheck({QStringLiteral("pick"), m_source}).split(u' ');
        if (hasGpos.value(0) == QLatin1String("nogpos"))
            GTEST_SKIP() << "no GPOS";
        ASSERT_EQ(hasGpos.size(), 4) << hasGpos.join(u' ').toStdString();
        m_pair = hasGpos[0] + hasGpos[1];
        m_first = hasGpos[2].toInt();
        m_second = hasGpos[3].toInt();
        KerningRouteStepsTest::SetUp();
    }
    void TearDown() override
    {
        // A face without GPOS is skipped before the window is made.
        if (m_app)
            KerningRouteStepsTest::TearDown();
    }
    const char* FontFixture() const override
    {
        m_fixture = m_source.toStdString();
        return m_fixture.c_str();
    }
    // The save and what the sweep's shaping check needs, in the folder
    // KIVREL_GPOS_SWEEP_KEEP names.
    void Keep(const QString& saved) const
    {
        const QString folder = qEnvironmentVariable("KIVREL_GPOS_SWEEP_KEEP");
        if (folder.isEmpty())
            return;
        const QString name = QFileInfo(m_installed).completeBaseName() + QStringLiteral("-%1").arg(GetParam().face);
        const QString kept = QDir(folder).filePath(name + QStringLiteral(".otf"));
        const QString source = QDir(folder).filePath(name + QStringLiteral("-source.otf"));
        for (const auto& [from, to] : {std::pair{saved, kept}, std::pair{m_source, source}}) {
            QFile::remove(to);
            QFile::copy(from, to);
        }
        QFile record(QDir(folder).filePath(name + QStringLiteral(".json")));
        record.open(QIODevice::WriteOnly | QIODevice::Truncate);
        record.write(QJsonDocument(QJsonObject{{QStringLiteral("source"), source},
                                               {QStringLiteral("saved"), kept},
                                               {QStringLiteral("first"), m_first},
                                               {QStringLiteral("second"), m_second}})
                         .toJson());
    }

    QString m_installed;
    QString m_source;
    QString m_pair;
    int m_first = 0;
    int m_second = 0;
    mutable std::string m_fixture;
};

TEST_P(InstalledGposSave, APairTypedLeavesEveryOtherLookupAndRecordAsRead)
{
    // The kerning command needs a glyph window in front.
    m_doc->ShowGlyph({0, 0, 0, 0, uint16_t(m_first)});
    settle();
    InKerningSheet([this](QWidget* sheet) { TypePairValue(sheet, m_pair, QStringLiteral("-12")); });
    ASSERT_TRUE(m_doc->IsModified()) << "the sheet took no pair " << m_pair.toStdString();
    recorder().clear();
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    const QString saved = m_doc->GetPathName();
    EXPECT_TRUE(NothingShown());
    ASSERT_FALSE(m_doc->IsModified());
    Keep(saved);
    EXPECT_EQ(RunKeptCheck({QStringLiteral("lookups"), m_source, saved, QString::number(m_first),
                            QString::number(m_second)}),
              QStringLiteral("same"));
}

INSTANTIATE_TEST_SUITE_P(Faces, InstalledGposSave, ::testing::ValuesIn(InstalledCffFaces()), [](const auto& info) {
    return TestNameOf(info.param.path.substr(info.param.path.find_last_of('/') + 1) + "_" +
                       std::to_string(info.param.face));
});
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(InstalledGposSave);

} // namespace

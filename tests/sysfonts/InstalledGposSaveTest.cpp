// Every installed OpenType CFF face with GPOS (fontconfig's list, and the
// fonts TeX Live keeps outside it), as a font of its own with its tables'
// bytes (a face of a collection taken out of it, a font revision the editor
// saves put in its head), edited on the kerning sheet's per-character page as
// a user types: one pair the font does not hold typed, one it holds retyped
// (of a pair set several first glyphs share by its offset, out of glyph order
// where the face has one), another
// removed with "-", and a pair a class covers typed; then Ctrl+S. fontTools
// finds every lookup that holds none of the edited pairs as read, and the
// ones that do with their type, flag, mark filtering set, subtables in order
// with their formats and every other record kept; a lookup the save added
// holds the edited pairs alone; hb-shape finds the retyped pair at the typed
// value. The shaping of every other pair and entry under every script
// and language is compared by tools/gpos_kept_check.py, which this test's
// saves feed when KIVREL_GPOS_SWEEP_KEEP names a folder.

#include "app/KerningRouteSteps.h"
#include "common/TestNameOf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct InstalledCffFace {
    std::string path;
    int face = 0;
    // The test's name: the file's name and the face, told apart by a count
    // from another file's of the same name.
    std::string name;
};

// CFF faces listed as "format<TAB>index<TAB>file" lines, in file order.
void ReadFaceList(const char* command, std::vector<InstalledCffFace>& faces)
{
    FILE* list = popen(command, "r");
    if (!list)
        return;
    char line[4096];
    while (fgets(line, sizeof line, list)) {
        QStringList fields = QString::fromUtf8(line).trimmed().split(u'\t');
        if (fields.size() != 3 || fields[0] != QLatin1String("CFF"))
            continue;
        // TeX Live links many of its fonts to the system's copies.
        const QString canonical = QFileInfo(fields[2]).canonicalFilePath();
        const std::string path = (canonical.isEmpty() ? fields[2] : canonical).toStdString();
        const int face = fields[1].toInt();
        const bool listed = std::any_of(faces.begin(), faces.end(),
                                        [&](const InstalledCffFace& f) { return f.path == path && f.face == face; });
        if (listed)
            continue;
        const std::string base = TestNameOf(path.substr(path.find_last_of('/') + 1) + "_" + std::to_string(face));
        std::string name = base;
        for (int count = 2; std::any_of(faces.begin(), faces.end(), [&](const InstalledCffFace& f) { return f.name == name; });
             ++count)
            name = base + "_" + std::to_string(count);
        faces.push_back({path, face, name});
    }
    pclose(list);
}

// fontconfig's CFF faces, then those of TeX Live's font folders, which
// fontconfig does not list; read once, when the tests are listed.
std::vector<InstalledCffFace> InstalledCffFaces()
{
    std::vector<InstalledCffFace> faces;
    ReadFaceList("fc-list --format '%{fontformat}\\t%{index}\\t%{file}\\n' 2>/dev/null | sort -t'\t' -k3,3 -k2,2n", faces);
    ReadFaceList("for d in /usr/share/texlive/texmf-dist/fonts/opentype /usr/share/texmf/fonts/opentype; do "
                 "[ -d \"$d\" ] && fc-scan --format '%{fontformat}\\t%{index}\\t%{file}\\n' \"$d\"; done 2>/dev/null "
                 "| sort -t'\t' -k3,3 -k2,2n",
                 faces);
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
        const QString edits = RunKeptCheck({QStringLiteral("edits"), m_source});
        for (const QString& line : edits.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u' ');
            ASSERT_EQ(f.size(), 6) << line.toStdString();
            m_edits.push_back({f[0], f[1] + f[2], f[3].toInt(), f[4].toInt(), f[5]});
        }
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
        QJsonArray edited;
        for (const Edit& edit : m_edits)
            edited.append(QJsonArray{edit.first, edit.second});
        QFile record(QDir(folder).filePath(name + QStringLiteral(".json")));
        record.open(QIODevice::WriteOnly | QIODevice::Truncate);
        record.write(QJsonDocument(QJsonObject{{QStringLiteral("source"), source},
                                               {QStringLiteral("saved"), kept},
                                               {QStringLiteral("first"), m_first},
                                               {QStringLiteral("second"), m_second},
                                               {QStringLiteral("edited"), edited}})
                         .toJson());
    }
    // Every edited pair's glyphs, the new pair's first, for the checks.
    QStringList EditedGlyphs() const
    {
        QStringList glyphs{QString::number(m_first), QString::number(m_second)};
        for (const Edit& edit : m_edits)
            glyphs << QString::number(edit.first) << QString::number(edit.second);
        return glyphs;
    }

    // A held pair retyped or removed, or a pair a class covers typed.
    struct Edit {
        QString kind;
        QString pair;
        int first = 0;
        int second = 0;
        QString keys;
    };
    std::vector<Edit> m_edits;

    QString m_installed;
    QString m_source;
    QString m_pair;
    int m_first = 0;
    int m_second = 0;
    mutable std::string m_fixture;
};

TEST_P(InstalledGposSave, PairsTypedRetypedAndRemovedLeaveEveryOtherLookupAndRecordAsRead)
{
    // The kerning command needs a glyph window in front.
    m_doc->ShowGlyph({0, 0, 0, 0, uint16_t(m_first)});
    settle();
    InKerningSheet([this](QWidget* sheet) { TypePairValue(sheet, m_pair, QStringLiteral("-12")); });
    ASSERT_TRUE(m_doc->IsModified()) << "the sheet took no pair " << m_pair.toStdString();
    for (const Edit& edit : m_edits)
        InKerningSheet([&](QWidget* sheet) { TypePairValue(sheet, edit.pair, edit.keys); });
    recorder().clear();
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    const QString saved = m_doc->GetPathName();
    EXPECT_TRUE(NothingShown());
    ASSERT_FALSE(m_doc->IsModified());
    Keep(saved);
    EXPECT_EQ(RunKeptCheck(QStringList{QStringLiteral("lookups"), m_source, saved} + EditedGlyphs()),
              QStringLiteral("same"));
    for (const Edit& edit : m_edits) {
        if (edit.kind == QLatin1String("retyped"))
            EXPECT_EQ(RunKeptCheck({QStringLiteral("retyped"), m_source, saved, QString::number(edit.first),
                                    QString::number(edit.second), edit.keys}),
                      QStringLiteral("same"))
                << edit.pair.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, InstalledGposSave, ::testing::ValuesIn(InstalledCffFaces()),
                         [](const auto& info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(InstalledGposSave);

} // namespace

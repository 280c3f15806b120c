// Every installed OpenType CFF face with GPOS (fontconfig's list, and the
// fonts TeX Live keeps outside it), as a font of its own with its tables'
// bytes (a face of a collection taken out of it, a font revision the editor
// saves put in its head), edited as a user edits it, and saved twice.
// First, on the kerning sheet's per-character page: one pair the font does
// not hold typed, one it holds retyped (of a pair set several first glyphs
// share by its offset, out of glyph order where the face has one), another
// removed with "-", and a pair a class covers typed; then Ctrl+S. fontTools
// finds every lookup that holds none of the edited pairs as read, and the
// ones that do with their type, flag, mark filtering set, subtables in order
// with their formats and every other record kept; a lookup the save added
// holds the edited pairs alone; hb-shape finds the retyped pair at the typed
// value; OTS takes the font. Then, in the same window: another new pair
// typed, a palt advance typed in 文字情報 (the face's palt, or a new one), and
// a vertical pair typed where the face kerns vertically or has vertical
// forms; Ctrl+S again. OTS takes it; against the source every lookup but the
// edited records is as read, against the first save every lookup the second
// edits did not touch is as the first save wrote it; the first save's pairs
// kern as they did; each new value shapes (hb-shape) as typed. The shaping
// of every other pair and entry under every script and language is compared
// by tools/gpos_kept_check.py, which this test's saves feed when
// KIVREL_GPOS_SWEEP_KEEP names a folder.
// A face the checker finds it cannot prepare, plan or have edited (no plain
// sfnt, no GPOS, no new pair to type, signed, outlines the editor refuses) is
// skipped with the checker's reason; any other failure is the program's.

#include "app/KerningRouteSteps.h"
#include "common/CheckingLocale.h"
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
#include <ostream>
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

void PrintTo(const InstalledCffFace& face, std::ostream* out)
{
    *out << face.path << '#' << face.face;
}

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
        // fontconfig numbers a variable face's named instances from 0x10000
        // up: they are the one face.
        const int face = fields[1].toInt() & 0xFFFF;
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

// The checker's answer is its standard output; what it says on its error
// stream (fontTools' warnings about a face among them) is shown only where
// the check fails.
struct KeptCheckAnswer {
    bool ended = false; // ran to its end and exited with 0
    QString output;
    QString errors;
};

KeptCheckAnswer RunKeptCheck(const QStringList& args)
{
    QProcess python;
    RunInCheckingLocale(python);
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{KeptCheckScript()} + args);
    const bool finished = python.waitForFinished(300000);
    KeptCheckAnswer answer;
    answer.ended = finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    answer.output = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    answer.errors = QString::fromUtf8(python.readAllStandardError()).trimmed();
    return answer;
}

void ExpectSame(const KeptCheckAnswer& answer, const std::string& context = {})
{
    EXPECT_TRUE(answer.ended) << answer.errors.toStdString();
    EXPECT_EQ(answer.output, QStringLiteral("same")) << context << answer.errors.toStdString();
}

class InstalledGposSave : public KerningRouteStepsTest, public ::testing::WithParamInterface<InstalledCffFace> {
protected:
    // The new pair first, then the held pair retyped, another removed, a
    // pair a class covers; for the second save another new pair, palt, and
    // a vertical pair.
    struct Edit {
        QString kind;
        QString pair;
        int first = 0;
        int second = 0;
        QString keys;
    };
    void SetUp() override
    {
        const InstalledCffFace& face = GetParam();
        m_installed = QString::fromStdString(face.path);
        const QString folder = m_dir.filePath(QStringLiteral("source"));
        ASSERT_TRUE(QDir().mkpath(folder));
        m_source = QDir(folder).filePath(QFileInfo(m_installed).completeBaseName() + QStringLiteral(".otf"));
        const KeptCheckAnswer answer =
            RunKeptCheck({QStringLiteral("plan"), m_installed + QStringLiteral("#%1").arg(face.face), m_source});
        ASSERT_TRUE(answer.ended) << answer.errors.toStdString();
        const QStringList plan = answer.output.split(u'\n', Qt::SkipEmptyParts);
        const QLatin1String skip("skip ");
        if (plan.value(0).startsWith(skip))
            GTEST_SKIP() << plan.value(0).mid(skip.size()).toStdString();
        for (const QString& line : plan) {
            const QStringList f = line.split(u' ');
            ASSERT_EQ(f.size(), 6) << line.toStdString() << "\n" << answer.errors.toStdString();
            m_edits.push_back({f[0], f[1] + (f[2] == QLatin1String("-") ? QString() : f[2]), f[3].toInt(),
                               f[4].toInt(), f[5]});
        }
        ASSERT_TRUE(!m_edits.empty() && m_edits.front().kind == QLatin1String("new"))
            << answer.output.toStdString() << "\n" << answer.errors.toStdString();
        KerningRouteStepsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The checker skipped every face the editor opens read-only.
        ASSERT_TRUE(m_doc->m_bEditable) << "opened read-only";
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
    // A save and what the sweep's shaping check needs, in the folder
    // KIVREL_GPOS_SWEEP_KEEP names: the edits of the saves so far.
    void Keep(const QString& saved, const QString& suffix, const QStringList& kinds) const
    {
        const QString folder = qEnvironmentVariable("KIVREL_GPOS_SWEEP_KEEP");
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return;
        const QString face = QFileInfo(m_installed).completeBaseName() + QStringLiteral("-%1").arg(GetParam().face);
        const QString name = face + suffix;
        const QString kept = QDir(folder).filePath(name + QStringLiteral(".otf"));
        const QString source = QDir(folder).filePath(face + QStringLiteral("-source.otf"));
        for (const auto& [from, to] : {std::pair{saved, kept}, std::pair{m_source, source}}) {
            QFile::remove(to);
            QFile::copy(from, to);
        }
        QJsonArray edited;
        for (const Edit& edit : m_edits)
            if (kinds.contains(edit.kind) && &edit != &m_edits.front())
                edited.append(QJsonArray{edit.first, edit.second});
        QFile record(QDir(folder).filePath(name + QStringLiteral(".json")));
        record.open(QIODevice::WriteOnly | QIODevice::Truncate);
        record.write(QJsonDocument(QJsonObject{{QStringLiteral("source"), source},
                                               {QStringLiteral("saved"), kept},
                                               {QStringLiteral("first"), m_edits.front().first},
                                               {QStringLiteral("second"), m_edits.front().second},
                                               {QStringLiteral("edited"), edited}})
                         .toJson());
    }
    // The edit typed as a user types it: a pair on the kerning sheet's
    // per-character page (vkrn's on its vertical page), palt's advance in
    // 文字情報. False where the window offers no way to type it.
    bool Type(const Edit& edit)
    {
        if (edit.kind == QLatin1String("palt"))
            return RetypeProportional(false, edit.keys, {}, edit.pair.at(0).unicode());
        const bool vertical = edit.kind == QLatin1String("vkrn");
        bool typed = false;
        InKerningSheet(
            [&](QWidget* sheet) {
                // A Latin font's sheet is horizontal only.
                auto* page = sheet->findChild<CCharKerningPage*>();
                if (vertical && !Control<QRadioButton>(page, 1237)->isChecked())
                    return;
                TypePairValue(sheet, edit.pair, edit.keys);
                typed = true;
            },
            vertical);
        return typed;
    }
    // The edits of these kinds typed, then Ctrl+S; the kinds typed.
    QStringList TypeAndSave(const QStringList& kinds)
    {
        QStringList typed;
        for (const Edit& edit : m_edits)
            if (kinds.contains(edit.kind) && Type(edit))
                typed << edit.kind;
        recorder().clear();
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(NothingShown());
        EXPECT_FALSE(m_doc->IsModified());
        return typed;
    }

    std::vector<Edit> m_edits;

    QString m_installed;
    QString m_source;
    mutable std::string m_fixture;
};

TEST_P(InstalledGposSave, TwoEditedSavesLeaveEveryOtherLookupAndRecordAsRead)
{
    // The kerning command needs a glyph window in front.
    m_doc->ShowGlyph({0, 0, 0, 0, uint16_t(m_edits.front().first)});
    settle();
    const QStringList firstKinds{QStringLiteral("new"), QStringLiteral("retyped"), QStringLiteral("removed"),
                                 QStringLiteral("class")};
    ASSERT_TRUE(Type(m_edits.front()));
    ASSERT_TRUE(m_doc->IsModified()) << "the sheet took no pair " << m_edits.front().pair.toStdString();
    TypeAndSave(firstKinds.mid(1));
    const QString saved = m_doc->GetPathName();
    ASSERT_FALSE(m_doc->IsModified());
    Keep(saved, {}, firstKinds);
    ExpectSame(RunKeptCheck({QStringLiteral("first"), m_source, saved}));

    const QString first = m_dir.filePath(QStringLiteral("first-save.otf"));
    ASSERT_TRUE(QFile::copy(saved, first));
    const QStringList typed =
        TypeAndSave({QStringLiteral("again"), QStringLiteral("palt"), QStringLiteral("vkrn")});
    ASSERT_FALSE(m_doc->IsModified());
    Keep(saved, QStringLiteral("-second"), firstKinds + typed);
    ExpectSame(RunKeptCheck(QStringList{QStringLiteral("second"), m_source, first, saved} + typed),
               "typed " + typed.join(u' ').toStdString() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Faces, InstalledGposSave, ::testing::ValuesIn(InstalledCffFaces()),
                         [](const auto& info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(InstalledGposSave);

} // namespace

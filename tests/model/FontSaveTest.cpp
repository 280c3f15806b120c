// Saving whole fonts: unchanged fonts come out equivalent (checked with
// fontTools, ots-sanitize and HarfBuzz by tests/data/compare_saved_font.py),
// one moved glyph is the only changed charstring, the extents are those of
// every glyph however the save came by them, new fonts from the templates
// save to valid fonts, refusals and write failures leave the target as it
// was and the document modified, and the document holds the bytes a save
// wrote, whatever becomes of the file after.

#include "common/FileSizeLimit.h"
#include "common/FreeTypeOutline.h"
#include "common/SameSizeFontInPlace.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/AppFolders.h"
#include "platform/CodeConversion.h"
#include "platform/FileStamp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

const QString kNotoToSave = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
const QString kChangedByOtherProgram = QStringLiteral("他の人か他のアプリでファイルが更新されたため保存できません。");
const QString kGposFullMessage =
    QStringLiteral("カーニングやプロポーショナルメトリクスなどのGPOSデータが格納容量をオーバーしました。");

// Opens the font as the editor does, which keeps the file's size and time:
// a save then leaves the CharStrings data in the file until it writes it.
// Without that stamp the save reads the whole file first.
bool OpenFont(CKivrelDoc& doc, const QString& path, bool keepStamp = true)
{
    doc.m_LoadContext.byAutomation = true;
    if (!doc.LoadFontFile(path))
        return false;
    if (keepStamp)
        doc.RecordFileStamp(path);
    return true;
}

// Checking a whole CJK font takes longer than RunProgram's usual wait.
ProgramRun RunPythonToEnd(const QStringList& arguments)
{
    return RunProgram(QStringLiteral("/usr/bin/python3"), arguments, -1);
}

ProgramRun CompareSaved(const QString& source, const QString& saved, const QStringList& extra = {})
{
    return RunPythonToEnd(QStringList{TestDataPath(QStringLiteral("compare_saved_font.py")), source, saved} + extra);
}

// One independent check of a font written from nothing: ots-sanitize and
// fontTools accept it.
ProgramRun CheckValidFont(const QString& path)
{
    const QString script = QStringLiteral(
        "import subprocess, sys\n"
        "from fontTools.ttLib import TTFont\n"
        "r = subprocess.run(['ots-sanitize', sys.argv[1], '/dev/null'], capture_output=True, text=True)\n"
        "print(r.stdout + r.stderr, end='')\n"
        "f = TTFont(sys.argv[1]); gs = f.getGlyphSet()\n"
        "from fontTools.pens.recordingPen import RecordingPen\n"
        "for n in f.getGlyphOrder(): gs[n].draw(RecordingPen())\n"
        "sys.exit(r.returncode)\n");
    return RunPythonToEnd({QStringLiteral("-c"), script, path});
}

void MoveGlyph(CKivrelDoc& doc, uint16_t glyph, int dx)
{
    ASSERT_TRUE(doc.LoadGlyph(glyph));
    CCharData& record = doc.m_CharData[glyph];
    for (CGlyphPoint& point : record.m_Outline)
        point.x = int16_t(point.x + dx);
    record.m_bModified = 1;
    doc.SetModifiedFlag(true);
}

std::vector<std::pair<int, int>> Points(const std::vector<CGlyphPoint>& outline, int dx = 0)
{
    std::vector<std::pair<int, int>> points;
    for (const CGlyphPoint& point : outline)
        points.emplace_back(point.x + dx, point.y);
    return points;
}

bool SamePoints(const std::vector<CGlyphPoint>& a, const std::vector<CGlyphPoint>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CGlyphPoint& p, const CGlyphPoint& q) {
        return p.x == q.x && p.y == q.y && p.flags == q.flags;
    });
}

// FreeType's reading of every glyph of the saved font against the source's:
// the same points (the moved glyph's shifted by dx), contours and advance.
// One line per difference, at most a few.
std::vector<std::string> GlyphDifferences(const QString& source, const QString& saved, int movedGlyph = -1, int dx = 0)
{
    const FreeTypeOutlineFace before = FreeTypeOutlineFace::FromFile(source);
    const FreeTypeOutlineFace after = FreeTypeOutlineFace::FromFile(saved);
    if (!before.IsOpen() || !after.IsOpen())
        return {"FreeType cannot open the fonts"};
    if (before.NumGlyphs() != after.NumGlyphs())
        return {"glyph count differs"};
    std::vector<std::string> differences;
    std::vector<CGlyphPoint> pointsBefore, pointsAfter;
    std::vector<int> endsBefore, endsAfter;
    for (int glyph = 0; glyph < before.NumGlyphs() && differences.size() < 10; ++glyph) {
        const bool loaded = before.RawPoints(glyph, pointsBefore, endsBefore);
        if (glyph == movedGlyph) {
            for (CGlyphPoint& point : pointsBefore)
                point.x = int16_t(point.x + dx);
        }
        if (loaded != after.RawPoints(glyph, pointsAfter, endsAfter) || endsBefore != endsAfter ||
            !SamePoints(pointsBefore, pointsAfter) || before.Advance(glyph) != after.Advance(glyph))
            differences.push_back("glyph " + std::to_string(glyph) + " draws differently");
    }
    return differences;
}

class FontSave : public RecordedMessagesTest {
protected:
    QString Target(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(FontSave, UnchangedFontsSaveEquivalent)
{
    const char* const fonts[] = {"aj1-small.otf", "aj1-nolayout.otf", "kana.otf",      "identity.otf",
                                 "subrs.otf",     "latin-253.otf",    "latin-256.otf", "symbol.otf",
                                 "gaiji.kvl",     "bitmaps.otf",      "sjis-cmap.otf"};
    for (const char* name : fonts) {
        SCOPED_TRACE(name);
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, FixturePath(name)));
        const QString target = Target(QString::fromLatin1(name) + QStringLiteral(".otf"));
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_TRUE(NothingShown());
        const ProgramRun result = CompareSaved(FixturePath(name), target);
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();

        // The program opens its own output again.
        CKivrelDoc again;
        ASSERT_TRUE(OpenFont(again, target));
        EXPECT_EQ(again.m_CharData.size(), doc.m_CharData.size());
    }
}

// Face 0 of the Noto Sans CJK collection as a font file of its own; with a
// revision, that fontRevision (an editable one makes it the user's to edit).
// Splitting takes fontTools seconds, so each face is made once per test
// program, in its private temporary folder; the tests only read it. Empty,
// with a failure added, when fontTools failed.
QString SharedNotoFace(const QString& revision = QString())
{
    static QTemporaryDir folder;
    static std::map<QString, QString> made;
    if (const auto found = made.find(revision); found != made.end())
        return found->second;
    const QString face = folder.filePath(QStringLiteral("noto-jp%1.otf").arg(revision));
    const ProgramRun split = RunPythonToEnd(
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("import sys\nfrom fontTools.ttLib import TTCollection\n"
                                   "f = TTCollection(sys.argv[1], lazy=True).fonts[0]\n"
                                   "if len(sys.argv) > 3: f['head'].fontRevision = float(sys.argv[3])\n"
                                   "f.save(sys.argv[2])\n"),
                    kNotoToSave, face}
        + (revision.isEmpty() ? QStringList() : QStringList{revision}));
    if (split.exitCode != 0) {
        ADD_FAILURE() << "fontTools could not split the Noto face: " << split.output.toStdString();
        return QString();
    }
    made.emplace(revision, face);
    return face;
}

TEST_F(FontSave, NotoFaceSavesEquivalent)
{
    const QString face = SharedNotoFace();
    ASSERT_FALSE(face.isEmpty());

    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, face));
    // Its fontRevision (2.004) makes it read-only for users; the save itself
    // must still handle its layout (tables after CFF, hmtx at the end, GDEF, BASE).
    EXPECT_FALSE(doc.m_bEditable);
    doc.m_bEditable = true;
    const QString target = Target(QStringLiteral("noto-saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target)) << recorder().messages().front().text.toStdString();
    EXPECT_TRUE(NothingShown());
    const ProgramRun result = CompareSaved(face, target, {QStringLiteral("--tables-only")});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(GlyphDifferences(face, target), std::vector<std::string>{});
}

TEST_F(FontSave, MovedGlyphOfTheNotoFaceIsTheOnlyChangedCharstring)
{
    // Every other glyph keeps its charstring bytes, and every subroutine they
    // call keeps its body, in a CID-keyed font with a local Subrs per font DICT.
    const QString face = SharedNotoFace();
    ASSERT_FALSE(face.isEmpty());
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, face));
    doc.m_bEditable = true;
    const uint16_t glyph = 1000;
    MoveGlyph(doc, glyph, 10);
    const QString target = Target(QStringLiteral("noto-moved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());
    const ProgramRun result = CompareSaved(face, target, {QStringLiteral("--moved"), QString::number(glyph),
                                                          QStringLiteral("10"), QStringLiteral("--tables-only")});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(GlyphDifferences(face, target, glyph, 10), std::vector<std::string>{});
}

TEST_F(FontSave, MovedGlyphIsTheOnlyChangedCharstring)
{
    const struct {
        const char* font;
        uint16_t glyph;
        bool wholeFileRead;
    } cases[] = {{"aj1-small.otf", 843, false}, {"subrs.otf", 5, false}, {"latin-256.otf", 34, false},
                 {"aj1-small.otf", 843, true},  {"subrs.otf", 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.font) + (c.wholeFileRead ? ", whole file read" : ""));
        const QString source = FixturePath(c.font);
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, source, !c.wholeFileRead));
        MoveGlyph(doc, c.glyph, 10);
        const QString target = Target(QStringLiteral("moved-") + QString::fromLatin1(c.font));
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_FALSE(doc.m_CharData[c.glyph].m_bModified);

        const ProgramRun result = CompareSaved(source, target, {QStringLiteral("--moved"),
                                                                   QString::number(c.glyph), QStringLiteral("10")});
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        const auto before = FreeTypeOutlineFace::FromFile(source).ClosedOutline(c.glyph);
        const auto after = FreeTypeOutlineFace::FromFile(target).ClosedOutline(c.glyph);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(Points(*after), Points(*before, 10));
    }
}

// A narrow glyph's rotated form is drawn anew from it on save; which glyphs
// are narrow, and which is the rotated form of which, is Adobe-Japan1's word
// for a CID, and only for a font of that collection. In a font cut from
// another its glyph numbers are not its CIDs; a font of another collection,
// Identity-ordered or keyed by name numbers other characters by those CIDs
// (A, CID 34, is rotated as 8753 in Adobe-Japan1, a kanji of Noto Sans CJK
// and of Adobe-GB1; a GB1 font's own vrt2 gives 、, CID 97, its vertical
// form, which is no rotation of it). Each glyph with an outline moved alone
// must leave every other glyph as it was, whichever it is.
TEST_F(FontSave, AGlyphMovedAloneIsTheOnlyGlyphThatChanges)
{
    for (const char* font : {"aj1-subset.otf", "aj1-subset-nolayout.otf", "noto-identity-cut.otf", "gb1-bycid.otf",
                             "gb1-cut.otf", "gb1-vrt2-cut.otf", "korea1-cut.otf", "named-japanese.otf"}) {
        const QString source = FixturePath(font);
        const FreeTypeOutlineFace face = FreeTypeOutlineFace::FromFile(source);
        const int glyphCount = face.NumGlyphs();
        ASSERT_GT(glyphCount, 1) << font;
        std::vector<CGlyphPoint> points;
        std::vector<int> ends;
        for (int glyph = 1; glyph < glyphCount; ++glyph) {
            if (!face.RawPoints(glyph, points, ends) || points.empty())
                continue;
            SCOPED_TRACE(std::string(font) + ", glyph " + std::to_string(glyph));
            CKivrelDoc doc;
            ASSERT_TRUE(OpenFont(doc, source));
            MoveGlyph(doc, uint16_t(glyph), 10);
            const QString target = Target(QStringLiteral("%1-moved-%2.otf").arg(QString::fromLatin1(font).section(u'.', 0, 0)).arg(glyph));
            ASSERT_TRUE(doc.WriteFontFile(target));
            EXPECT_EQ(GlyphDifferences(source, target, glyph, 10), std::vector<std::string>{});
        }
    }
}

// The glyphs of the file the document opened, whatever became of its path:
// removed, or another version put in its place (here by another program,
// which wrote it with a longer Notice, so that its CharStrings data lies
// elsewhere, and moved another glyph). Save As writes the edited glyph and
// every other as the document read them.
TEST_F(FontSave, SaveAsWritesTheFontTheDocumentReadAfterItsFileWasRemovedOrReplaced)
{
    const uint16_t edited = 843;
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        const QString path = Target(QStringLiteral("opened.otf"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, path));
        MoveGlyph(doc, edited, 10);
        ASSERT_TRUE(QFile::remove(path));
        if (replaced) {
            const QString other = Target(QStringLiteral("other-version.otf"));
            const ProgramRun rewrite = RunPythonToEnd(
                {QStringLiteral("-c"),
                 QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                                "f['CFF '].cff.topDictIndex[0].Notice = 'N' * 300\nf.save(sys.argv[2])\n"),
                 FixturePath("aj1-small.otf"), other});
            ASSERT_EQ(rewrite.exitCode, 0) << rewrite.output.toStdString();
            const ProgramRun shift = RunPythonToEnd({TestDataPath(QStringLiteral("shift_glyph.py")), other, path,
                                                     QStringLiteral("900"), QStringLiteral("25")});
            ASSERT_EQ(shift.exitCode, 0) << shift.output.toStdString();
        }

        const QString target =
            Target(replaced ? QStringLiteral("saved-replaced.otf") : QStringLiteral("saved-removed.otf"));
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_TRUE(NothingShown());
        const ProgramRun result = CompareSaved(FixturePath("aj1-small.otf"), target,
                                               {QStringLiteral("--moved"), QString::number(edited), QStringLiteral("10")});
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        EXPECT_EQ(GlyphDifferences(FixturePath("aj1-small.otf"), target, edited, 10), std::vector<std::string>{});
    }
}

// Whatever becomes of the font file in place after the open, right after it
// (before its first idle moment) or later (touched, overwritten with another
// font, another font of its size written over it with its times set back,
// cut in the middle of its CFF and grown back to its old size and time):
// 上書き保存 is refused, the file being no longer as recorded, and leaves the
// file as it is; Save As writes the font as opened with its edit.
TEST_F(FontSave, AfterTheFileIsWrittenOverInPlaceSaveAsWritesTheFontAsOpenedAndSavingOverItIsRefused)
{
    const uint16_t edited = 843;
    std::vector<FileChangeInPlace> cases = FontFileChangesInPlace();
    cases.push_back({"another font of the same size written over it, its times set back",
                     [](const QString& path) { return WriteSameSizeFontKeepingTimes(path); }});
    for (const bool settled : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (settled ? ", after the first idle moment" : ", right after the open"));
            const QString path = Target(QStringLiteral("opened.otf"));
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            CKivrelDoc doc;
            ASSERT_TRUE(OpenFont(doc, path));
            if (settled)
                QCoreApplication::sendPostedEvents();
            MoveGlyph(doc, edited, 10);
            ASSERT_TRUE(c.make(path));
            const QByteArray onDisk = ReadWholeFile(path);

            EXPECT_FALSE(doc.WriteFontFile(path));
            EXPECT_TRUE(ShownOnce(61286, QStringLiteral("他の人か他のアプリでファイルが更新されたため保存できません。")));
            EXPECT_EQ(ReadWholeFile(path), onDisk);

            const QString target = Target(QStringLiteral("saved-%1-%2.otf").arg(&c - cases.data()).arg(settled));
            ASSERT_TRUE(doc.WriteFontFile(target));
            EXPECT_TRUE(NothingShown());
            const ProgramRun result = CompareSaved(FixturePath("aj1-small.otf"), target,
                                                   {QStringLiteral("--moved"), QString::number(edited),
                                                    QStringLiteral("10")});
            EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
            EXPECT_EQ(GlyphDifferences(FixturePath("aj1-small.otf"), target, edited, 10), std::vector<std::string>{});
        }
    }
}

// What moves only the file's change time (its mode set again, its access
// time alone set, a hard link made to it as snapshot backups do, its access
// time set back after a read as tar --atime-preserve=replace does) leaves
// the file as opened: 上書き保存 writes it. A new modification time (touch)
// is still refused, as is a change of its bytes with its size and times set
// back.
TEST_F(FontSave, SavingOverAFileWhoseChangeTimeAloneMovedWritesIt)
{
    const auto chmodSameMode = [](const QString& path) {
        struct stat status {};
        const QByteArray name = QFile::encodeName(path);
        return ::stat(name.constData(), &status) == 0 && ::chmod(name.constData(), status.st_mode & 07777) == 0;
    };
    const auto touchAccessTime = [](const QString& path) {
        const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    };
    const auto hardLink = [](const QString& path) {
        return ::link(QFile::encodeName(path).constData(), QFile::encodeName(path + QStringLiteral(".snapshot")).constData()) == 0;
    };
    const auto readAndSetAccessTimeBack = [](const QString& path) {
        struct stat status {};
        const QByteArray name = QFile::encodeName(path);
        if (::stat(name.constData(), &status) != 0 || ReadWholeFile(path).isEmpty())
            return false;
        const timespec times[2] = {status.st_atim, {0, UTIME_OMIT}};
        return ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
    };
    const struct {
        const char* name;
        std::function<bool(const QString&)> change;
        bool saves;
    } cases[] = {
        {"chmod to the same mode", chmodSameMode, true},
        {"touch -a", touchAccessTime, true},
        {"a hard link", hardLink, true},
        {"read, its access time set back", readAndSetAccessTimeBack, true},
        {"touch", [](const QString& path) { return bool(TouchFile(path)); }, false},
        {"cut in its CFF, its size and times set back",
         [](const QString& path) { return bool(CutInTableKeepingSizeAndTime(path, "CFF ")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Target(QStringLiteral("opened.otf"));
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".snapshot"));
        ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, path));
        QCoreApplication::sendPostedEvents();
        MoveGlyph(doc, 843, 10);
        const auto stampBefore = FileStamp::OfPath(path);
        ASSERT_TRUE(c.change(path));
        ASSERT_NE(FileStamp::OfPath(path), stampBefore) << "the change moved the change time";

        if (c.saves) {
            ASSERT_TRUE(doc.WriteFontFile(path));
            EXPECT_TRUE(NothingShown());
            EXPECT_EQ(GlyphDifferences(FixturePath("aj1-small.otf"), path, 843, 10), std::vector<std::string>{});
        } else {
            const QByteArray onDisk = ReadWholeFile(path);
            EXPECT_FALSE(doc.WriteFontFile(path));
            EXPECT_TRUE(ShownOnce(61286, QStringLiteral("他の人か他のアプリでファイルが更新されたため保存できません。")));
            EXPECT_EQ(ReadWholeFile(path), onDisk);
        }
    }
}

// The font file deleted and a folder put under its name: 上書き保存 says the
// file was deleted or moved, not that it was updated.
TEST_F(FontSave, SavingOverAFileReplacedByAFolderSaysItWasDeletedOrMoved)
{
    const QString path = Target(QStringLiteral("opened.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, path));
    MoveGlyph(doc, 843, 10);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));

    EXPECT_FALSE(doc.OnSaveDocument(path));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイル%1は他の人か他のアプリで削除または移動されたため保存できません。\n"
                                            "別の名前で保存してください。").arg(path)));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(doc.IsModified());
}

// After a save the document holds the file it wrote, and only that: the
// private copy of the file as first opened goes.
TEST_F(FontSave, AfterASaveOnlyTheSavedFileIsHeld)
{
    const int before = PrivateCopiesHeld();
    const QString path = Target(QStringLiteral("opened.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    {
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, path));
        QCoreApplication::sendPostedEvents(); // the first idle moment after the open
        EXPECT_EQ(PrivateCopiesHeld(), before + 1);
        MoveGlyph(doc, 843, 10);
        ASSERT_TRUE(doc.OnSaveDocument(path));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(PrivateCopiesHeld(), before + 1);
        EXPECT_TRUE(doc.m_pOpenedFile->IsFileAt(path));
    }
    EXPECT_EQ(PrivateCopiesHeld(), before);
}

// Another file put under the font's name, even with the same size and time
// (a copy that keeps them), is not written over by 上書き保存.
TEST_F(FontSave, SaveOverAFileReplacedWithTheSameSizeAndTimeIsRefused)
{
    const QString path = Target(QStringLiteral("opened.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, path));
    MoveGlyph(doc, 843, 10);
    const QDateTime time = QFileInfo(path).lastModified();
    const QString other = Target(QStringLiteral("same-size.otf"));
    ASSERT_TRUE(QFile::copy(path, other));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    ASSERT_EQ(QFileInfo(path).lastModified(), time);

    EXPECT_FALSE(doc.WriteFontFile(path));
    EXPECT_TRUE(ShownOnce(61286, QStringLiteral("他の人か他のアプリでファイルが更新されたため保存できません。")));
    EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(FixturePath("aj1-small.otf")));
}

// The points of the glyph's outline as the document reads it.
std::vector<std::pair<int, int>> LoadedPoints(CKivrelDoc& doc, uint16_t glyph)
{
    return doc.LoadGlyph(glyph) ? Points(doc.m_CharData[glyph].m_Outline) : std::vector<std::pair<int, int>>{};
}

// The save ends with the file clock lagging the file's times by more than a
// few ticks. The document holds the bytes the save wrote: a program writes
// another font over the file right after, and yet a glyph first read after
// that is the saved font's, Save As writes the edit, and 上書き保存 refuses
// the changed file.
TEST_F(FontSave, ASaveHoldsTheBytesItWroteThoughTheFileClockLags)
{
    const QString path = Target(QStringLiteral("font.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, path));
    MoveGlyph(doc, 843, 10);
    const auto moved = LoadedPoints(doc, 843);
    {
        SetFileClockLagForTesting(std::chrono::milliseconds(60));
        const bool saved = doc.WriteFontFile(path);
        SetFileClockLagForTesting(std::chrono::nanoseconds(0));
        ASSERT_TRUE(saved);
    }
    EXPECT_TRUE(NothingShown());
    ASSERT_TRUE(doc.HoldsFontFile());
    const QByteArray saved = ReadWholeFile(path);
    const std::span<const uint8_t> held = doc.m_pOpenedFile->Reader().data();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(held.data()), qsizetype(held.size())), saved);

    ASSERT_TRUE(WriteOverInPlace(path, ReadWholeFile(FixturePath("kana.otf"))));
    const QByteArray other = ReadWholeFile(path);
    const QString copyOfSaved = Target(QStringLiteral("as-saved.otf"));
    {
        QFile file(copyOfSaved);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(saved) == saved.size());
    }
    CKivrelDoc asSaved;
    ASSERT_TRUE(OpenFont(asSaved, copyOfSaved));
    EXPECT_EQ(LoadedPoints(doc, 900), LoadedPoints(asSaved, 900));

    EXPECT_FALSE(doc.WriteFontFile(path));
    EXPECT_TRUE(ShownOnce(61286, kChangedByOtherProgram));
    EXPECT_EQ(ReadWholeFile(path), other);

    const QString savedAs = Target(QStringLiteral("saved-as.otf"));
    ASSERT_TRUE(doc.WriteFontFile(savedAs));
    CKivrelDoc reopened;
    ASSERT_TRUE(OpenFont(reopened, savedAs));
    EXPECT_EQ(LoadedPoints(reopened, 843), moved);
    EXPECT_EQ(LoadedPoints(reopened, 900), LoadedPoints(asSaved, 900));
}

// Another font written over the file with its size and times set back moves
// only its change time: the bytes are compared, found changed, and 上書き保存
// is refused; asked again, it is refused again, the failed comparison not
// taken for a proof.
TEST_F(FontSave, AFileFoundChangedStaysChangedForEverySave)
{
    for (const bool afterASave : {false, true}) {
        SCOPED_TRACE(afterASave ? "held as a save wrote it" : "held as opened");
        const QString path = Target(QStringLiteral("font-%1.otf").arg(afterASave));
        ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, path));
        MoveGlyph(doc, 843, 10);
        if (afterASave) {
            ASSERT_TRUE(doc.WriteFontFile(path));
            MoveGlyph(doc, 843, 10);
        }
        ASSERT_TRUE(WriteSameSizeFontKeepingTimes(path));
        const QByteArray other = ReadWholeFile(path);

        for (int save = 0; save < 2; ++save) {
            SCOPED_TRACE(save);
            EXPECT_FALSE(doc.WriteFontFile(path));
            EXPECT_TRUE(ShownOnce(61286, kChangedByOtherProgram));
            EXPECT_EQ(ReadWholeFile(path), other);
        }
    }
}

// Points a CID font's charset into its CharStrings data, at a zero byte (a
// format 0 charset) far enough from the end for every glyph's CID.
const char* const kCharsetIntoCharStrings = R"(import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
tables = {bytes(data[12 + 16 * i:16 + 16 * i]): struct.unpack('>II', data[20 + 16 * i:28 + 16 * i])
          for i in range(struct.unpack('>H', data[4:6])[0])}
cff = tables[b'CFF '][0]
def index_end(at):
    count = struct.unpack('>H', data[at:at + 2])[0]
    if count == 0:
        return at + 2, at + 2, count
    size = data[at + 2]
    offset = lambda k: int.from_bytes(data[at + 3 + k * size:at + 3 + (k + 1) * size], 'big')
    start = at + 3 + (count + 1) * size - 1
    return start + 1, start + offset(count), count
at = index_end(cff + data[cff + 2])[1]
top_start, top_end, _ = index_end(at)
pos, operands, found = top_start, [], {}
while pos < top_end:
    b = data[pos]
    if b == 29:
        operands.append((pos, struct.unpack('>i', data[pos + 1:pos + 5])[0])); pos += 5
    elif b == 28:
        operands.append((pos, struct.unpack('>h', data[pos + 1:pos + 3])[0])); pos += 3
    elif 32 <= b <= 246:
        operands.append((pos, b - 139)); pos += 1
    elif 247 <= b <= 254:
        operands.append((pos, 0)); pos += 2
    elif b == 30:
        pos += 1
        while not (data[pos] & 0x0F == 0x0F or data[pos] >> 4 == 0x0F): pos += 1
        pos += 1; operands.append((pos, 0))
    else:
        op = (1200 + data[pos + 1]) if b == 12 else b
        pos += 2 if b == 12 else 1
        found[op] = operands; operands = []
charset_at = found[15][-1][0]
assert data[charset_at] == 29, 'charset offset not a 5-byte number'
data_start, data_end, glyphs = index_end(cff + found[17][-1][1])
for p in range(data_start, data_end - 2 * glyphs):
    if data[p] == 0:
        data[charset_at + 1:charset_at + 5] = struct.pack('>i', p - cff)
        open(sys.argv[2], 'wb').write(data)
        sys.exit(0)
sys.exit('no zero byte')
)";

TEST_F(FontSave, CharsetInsideTheCharStringsDataIsSavedAsTheFileHoldsIt)
{
    // A malformed table whose charset lies in the CharStrings data: leaving
    // that data in the file must not turn the glyphs' CIDs into zeros.
    const QString source = Target(QStringLiteral("charset-in-data.otf"));
    const ProgramRun patch = RunPythonToEnd({QStringLiteral("-c"), QString::fromUtf8(kCharsetIntoCharStrings),
                                             FixturePath("aj1-small.otf"), source});
    ASSERT_EQ(patch.exitCode, 0) << patch.output.toStdString();
    QStringList saved;
    for (const bool keepStamp : {true, false}) {
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, source, keepStamp));
        MoveGlyph(doc, 843, 10);
        saved << Target(keepStamp ? QStringLiteral("left-in-file.otf") : QStringLiteral("read-whole.otf"));
        ASSERT_TRUE(doc.WriteFontFile(saved.back()));
    }
    const ProgramRun order = RunPythonToEnd(
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                        "a, b = (TTFont(p).getGlyphOrder() for p in sys.argv[1:])\n"
                        "sys.exit(0 if a == b and len(set(a)) > 2 else 'glyph orders differ')\n"),
         saved[0], saved[1]});
    EXPECT_EQ(order.exitCode, 0) << order.output.toStdString();
}

TEST_F(FontSave, CidFontWithoutKanaStaysCidKeyed)
{
    // Nine glyphs of Noto Sans CJK (A, B, C and ideographs): no kana, so the
    // cmap alone reads it as a Latin font, yet it is CID-keyed.
    const QString source = FixturePath("noto-cid9.otf");
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, source));
    ASSERT_EQ(doc.m_FontKind, FontKind::Latin);
    ASSERT_TRUE(doc.m_bEditable);
    const QString target = Target(QStringLiteral("noto-cid9.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());
    // ROS, font DICTs, CIDs (the glyph order), drawings and shaping as before.
    const ProgramRun result = CompareSaved(source, target);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

ProgramRun CompareFields(const QString& source, const QString& saved, uint16_t glyph, int dx, bool allBounds)
{
    QStringList arguments{TestDataPath(QStringLiteral("compare_font_fields.py")), source, saved,
                          QString::number(glyph), QString::number(dx)};
    if (allBounds)
        arguments << QStringLiteral("--all-bounds");
    return RunPythonToEnd(arguments);
}

TEST_F(FontSave, OneMovedGlyphLeavesEveryNameAndStyleFieldAsTheFontHadIt)
{
    // The names hold (c), (tm), Hangul and a middle dot; the Macintosh full
    // name, the CFF Notice and FullName and the panose weight say other
    // things than the editor's rules would derive from the name strings.
    const QString source = FixturePath("noto-names.otf");
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, source));
    const uint16_t glyph = 1; // A
    MoveGlyph(doc, glyph, 3000);
    const QString target = Target(QStringLiteral("noto-names.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());
    const ProgramRun result = CompareFields(source, target, glyph, 3000, true);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();

    // A second save writes the same fields again.
    MoveGlyph(doc, glyph, -3000);
    const QString again = Target(QStringLiteral("noto-names-again.otf"));
    ASSERT_TRUE(doc.WriteFontFile(again));
    const ProgramRun second = CompareFields(target, again, glyph, -3000, true);
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
}

TEST_F(FontSave, OneMovedGlyphOfANotoFaceLeavesEveryNameAndStyleField)
{
    const QString face = SharedNotoFace(QStringLiteral("14.0"));
    ASSERT_FALSE(face.isEmpty());
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, face));
    ASSERT_TRUE(doc.m_bEditable);
    const uint16_t glyph = 34; // A, moved beyond the font's right edge
    MoveGlyph(doc, glyph, 3000);
    const QString target = Target(QStringLiteral("noto-moved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());
    const ProgramRun result = CompareFields(face, target, glyph, 3000, false);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

// New fonts start from the templates beside the program; the test program
// runs from its own folder, so the templates are linked in beside it.
void LinkTemplatesBesideProgram()
{
    const QString system = AppFolders::programFolder() + QStringLiteral("/System");
    if (!QFileInfo::exists(system))
        ASSERT_TRUE(QFile::link(QStringLiteral(KIVREL_APP_DIR "/System"), system));
}

TEST_F(FontSave, NewFontFromEachTemplateSavesValid)
{
    LinkTemplatesBesideProgram();
    const QString templates[] = {QStringLiteral("JapPr6N_2.bin"), QStringLiteral("Jap14P_3.bin"),
                                 QStringLiteral("Jap13P_3.bin"), QStringLiteral("GAIJI_3.bin")};
    for (const QString& name : templates) {
        SCOPED_TRACE(name.toStdString());
        const QString templatePath = AppFolders::programFolder() + QStringLiteral("/System/") + name;
        // A new font is the template's font without a path (".bin" opens as a
        // Macintosh Type 1 file, so the template is opened through a copy).
        const QString copy = Target(name + QStringLiteral("-copy.otf"));
        ASSERT_TRUE(QFile::copy(templatePath, copy));
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, copy));
        const uint16_t glyph = 1;
        ASSERT_TRUE(doc.LoadGlyph(glyph));
        doc.SetPathName(QString());
        ASSERT_EQ(doc.SaveBasePath(), templatePath);

        CCharData& record = doc.m_CharData[glyph];
        record.m_Outline = {{100, 100, 0x0101}, {100, 600, 0x0001}, {600, 600, 0x0001}, {600, 100, 0x0201}};
        record.m_bModified = 1;
        doc.SetModifiedFlag(true);

        const QString target = Target(name + QStringLiteral(".otf"));
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_TRUE(NothingShown());
        const ProgramRun result = CheckValidFont(target);
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        const auto outline = FreeTypeOutlineFace::FromFile(target).ClosedOutline(glyph);
        ASSERT_TRUE(outline);
        EXPECT_EQ(Points(*outline),
                  (std::vector<std::pair<int, int>>{{100, 100}, {100, 600}, {600, 600}, {600, 100}}));
        EXPECT_NE(doc.m_head.created, 0);
        EXPECT_EQ(doc.m_head.created, doc.m_head.modified);
    }
}

// A target that exists before the save, and must come out of a failed save
// exactly as it was.
class FailedSave : public FontSave {
protected:
    void SetUp() override
    {
        FontSave::SetUp();
        target = Target(QStringLiteral("existing.otf"));
        ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), target));
        before = ReadWholeFile(target);
    }
    void ExpectUntouched(CKivrelDoc& doc)
    {
        EXPECT_EQ(ReadWholeFile(target), before);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1) << "a temporary file was left";
    }
    QString target;
    QByteArray before;
};

// Glyph 1 of the gaiji font, in gaiji mode, reaching x = 1125.
void OpenGaijiWithWideGlyph(CKivrelDoc& doc)
{
    doc.m_LoadContext.gaijiMode = true;
    ASSERT_TRUE(OpenFont(doc, FixturePath("gaiji.kvl")));
    ASSERT_TRUE(doc.LoadGlyph(1));
    doc.m_CharData[1].m_Outline = {{0, 0, 0x0101}, {1125, 0, 0x0001}, {0, 500, 0x0201}};
}

TEST_F(FailedSave, GaijiOutlineOutOfRangeIsRefused)
{
    CKivrelDoc doc;
    OpenGaijiWithWideGlyph(doc);
    doc.m_CharData[1].m_bModified = 1;
    doc.SetModifiedFlag(true);

    EXPECT_FALSE(doc.WriteFontFile(target));
    ASSERT_EQ(recorder().messages().size(), 1u);
    const QString text = recorder().messages().front().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Unicode E000 (シフトJIS F040)\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X=-100～1124、Y=-512～1124"))) << text.toStdString();
    EXPECT_TRUE(doc.m_bSaveAborted);
    EXPECT_TRUE(doc.m_CharData[1].m_bModified);
    ExpectUntouched(doc);
}

// A glyph of 60,000 points (as a CSV import or a macro can make) would need a
// charstring past the 64 KB readers accept: the save names it and stops.
TEST_F(FailedSave, GlyphTooLargeForACharstringIsRefused)
{
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, target));
    const uint16_t glyph = 843;
    ASSERT_TRUE(doc.LoadGlyph(glyph));
    std::vector<CGlyphPoint> outline;
    for (int i = 0; i < 60000; ++i) {
        // A zigzag: no point lies on a straight run the clean-up would drop.
        const uint16_t flags = PointFlag::OnCurve | (i == 0 ? PointFlag::ContourStart : 0) |
                               (i == 59999 ? PointFlag::ContourEnd : 0);
        outline.emplace_back(int16_t(i % 2 == 0 ? 0 : 700), int16_t(i % 700), flags);
    }
    doc.m_CharData[glyph].m_Outline = std::move(outline);
    doc.m_CharData[glyph].m_bModified = 1;
    doc.SetModifiedFlag(true);

    EXPECT_FALSE(doc.WriteFontFile(target));
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("グリフ番号843の輪郭は大きすぎる")))
        << recorder().last().text.toStdString();
    ExpectUntouched(doc);
}

// Curve steps past the 16-bit range (a control point at x = +20,000 after a
// point at -20,000) are written so that readers find the same curve, not one
// wrapped to x = -45,536.
TEST_F(FontSave, CurveStepsBeyond16BitsSaveValid)
{
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, FixturePath("aj1-small.otf")));
    const uint16_t glyph = 843;
    ASSERT_TRUE(doc.LoadGlyph(glyph));
    doc.m_CharData[glyph].m_Outline = {
        {-20000, 0, uint16_t(PointFlag::OnCurve | PointFlag::ContourStart)},
        {20000, 20000, 0},
        {-20000, 20000, 0},
        {20000, 0, uint16_t(PointFlag::OnCurve | PointFlag::ContourEnd)},
    };
    doc.m_CharData[glyph].m_bModified = 1;
    doc.SetModifiedFlag(true);
    const QString path = Target(QStringLiteral("wide-curve.otf"));
    ASSERT_TRUE(doc.WriteFontFile(path));
    recorder().clear(); // the warning that the points pass the options' data range
    EXPECT_TRUE(Sanitizes(path));

    const auto outline = FreeTypeOutlineFace::FromFile(path).ClosedOutline(glyph);
    ASSERT_TRUE(outline);
    int xMin = 0, xMax = 0, yMax = 0;
    for (const CGlyphPoint& point : *outline) {
        xMin = std::min<int>(xMin, point.x);
        xMax = std::max<int>(xMax, point.x);
        yMax = std::max<int>(yMax, point.y);
    }
    EXPECT_EQ(xMin, -20000);
    EXPECT_EQ(xMax, 20000);
    // The curve's own top (3/4 of the control height), never a wrapped point.
    EXPECT_LE(yMax, 15001);
    EXPECT_GE(yMax, 14999);
}

TEST_F(FailedSave, GaijiGlyphOutOfRangeButUnchangedDoesNotStopTheSave)
{
    CKivrelDoc doc;
    OpenGaijiWithWideGlyph(doc);
    EXPECT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());
}

// One glyph's pairs that no pair adjustment subtable can address: its pair
// set alone passes the 16-bit offsets.
TEST_F(FailedSave, GposOverflowIsRefused)
{
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, FixturePath("aj1-small.otf")));
    std::vector<GPOS_kern2> pairs;
    for (uint16_t second = 0; second < 20000; ++second)
        pairs.push_back({second, -10});
    doc.SetKernPairs(1, pairs);
    doc.SetModifiedFlag(true);

    EXPECT_FALSE(doc.WriteFontFile(target));
    EXPECT_TRUE(ShownOnce(0, kGposFullMessage));
    EXPECT_TRUE(doc.m_bSaveAborted);
    ExpectUntouched(doc);
}

TEST_F(FailedSave, FullDiskLeavesTargetAndDocumentAsTheyWere)
{
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, FixturePath("aj1-small.otf")));
    MoveGlyph(doc, 843, 10);
    const auto sfnt = doc.m_sfnt.entries;
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(doc.WriteFontFile(target));
    }
    ASSERT_EQ(recorder().messages().size(), 1u);
    const QString& text = recorder().messages().front().text;
    EXPECT_TRUE(text.contains(QStringLiteral("書き込みに失敗しました")));
    // The limit was the process's file size, not the disk's free space.
    EXPECT_TRUE(text.endsWith(QStringLiteral("原因：ファイル サイズが許可された上限を超える"))) << text.toStdString();
    EXPECT_TRUE(doc.m_CharData[843].m_bModified);
    EXPECT_EQ(doc.m_sfnt.entries, sfnt);
    ExpectUntouched(doc);

    // The next attempt starts again from the document's file and succeeds.
    recorder().clear();
    ASSERT_TRUE(doc.WriteFontFile(target));
    const ProgramRun result = CompareSaved(FixturePath("aj1-small.otf"), target,
                                              {QStringLiteral("--moved"), QStringLiteral("843"), QStringLiteral("10")});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

TEST_F(FailedSave, FailedSaveAsCreatesNoFile)
{
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, FixturePath("aj1-small.otf")));
    doc.SetModifiedFlag(true);
    const QString fresh = Target(QStringLiteral("new.otf"));
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(doc.WriteFontFile(fresh));
    }
    EXPECT_FALSE(QFile::exists(fresh));
    ExpectUntouched(doc);
}

TEST_F(FontSave, GlyphBeyondTheLongMetricsKeepsItsOwnWidth)
{
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, FixturePath("latin-253.otf")));
    const uint16_t last = uint16_t(doc.m_CharData.size() - 1);
    const uint16_t other = uint16_t(last - 1);
    const uint16_t otherWidth = doc.GetAdvanceWidth(other);
    doc.SetAdvanceWidth(last, uint16_t(otherWidth + 123));
    doc.SetModifiedFlag(true);
    const QString target = Target(QStringLiteral("widths.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));

    CKivrelDoc again;
    ASSERT_TRUE(OpenFont(again, target));
    EXPECT_EQ(again.GetAdvanceWidth(last), otherWidth + 123);
    EXPECT_EQ(again.GetAdvanceWidth(other), otherWidth);
    const ProgramRun result = CheckValidFont(target);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

// The extents a saved font holds: hhea's and vhea's extremes, head's box and
// the CFF FontBBox.
std::vector<int> SavedExtents(const QString& path)
{
    CKivrelDoc doc;
    if (!OpenFont(doc, path))
        return {};
    const auto& box = doc.m_CFF.topDict.FontBBox;
    return {doc.m_hhea.advanceWidthMax, doc.m_hhea.minLeftSideBearing, doc.m_hhea.minRightSideBearing,
            doc.m_hhea.xMaxExtent,      doc.m_vhea.advanceHeightMax,   doc.m_vhea.minTopSideBearing,
            doc.m_vhea.minBottomSideBearing, doc.m_vhea.yMaxExtent,   doc.m_head.xMin,
            doc.m_head.yMin,            doc.m_head.xMax,               doc.m_head.yMax,
            box[0],                     box[1],                        box[2],
            box[3]};
}

enum class ExtentEdit {
    MoveInside,     // the given glyph moved by 10
    LeaveLeftEdge,  // the glyph with the smallest left side bearing moved right by 300
    PushPastRight,  // the given glyph moved right by 3000
    WidenUnloaded,  // the given glyph's advance widened by 4000 without loading it
};

void EditForExtents(CKivrelDoc& doc, ExtentEdit edit, uint16_t glyph)
{
    switch (edit) {
    case ExtentEdit::MoveInside:
        MoveGlyph(doc, glyph, 10);
        break;
    case ExtentEdit::PushPastRight:
        MoveGlyph(doc, glyph, 3000);
        break;
    case ExtentEdit::WidenUnloaded:
        doc.SetAdvanceWidth(glyph, uint16_t(doc.GetAdvanceWidth(glyph) + 4000));
        doc.SetModifiedFlag(true);
        break;
    case ExtentEdit::LeaveLeftEdge: {
        uint16_t leftmost = 0;
        FontFileView file;
        for (uint16_t g = 0; g < doc.m_CharData.size(); ++g) {
            if (doc.GetLeftSideBearing(g) < doc.GetLeftSideBearing(leftmost) && doc.LoadGlyph(g, &file)
                && !doc.m_CharData[g].m_Outline.empty())
                leftmost = g;
        }
        MoveGlyph(doc, leftmost, 300);
        break;
    }
    }
}

// A save that leaves the CharStrings data in the file takes the extents over
// from the file where it can; the saved extents must be those of a save that
// reads every glyph (a document opened without the file's stamp).
void ExpectExtentsOfAWholeRead(const QString& source, ExtentEdit edit, uint16_t glyph, const QString& target)
{
    std::vector<int> saved[2];
    for (const bool keepStamp : {true, false}) {
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, source, keepStamp));
        doc.m_bEditable = true;
        EditForExtents(doc, edit, glyph);
        ASSERT_TRUE(doc.WriteFontFile(target));
        saved[keepStamp] = SavedExtents(target);
    }
    ASSERT_EQ(saved[1].size(), 16u);
    EXPECT_EQ(saved[1], saved[0]);
    if (edit == ExtentEdit::PushPastRight || edit == ExtentEdit::WidenUnloaded)
        EXPECT_NE(saved[1], SavedExtents(source));
}

TEST_F(FontSave, ExtentsTakenFromTheFileAreThoseOfEveryGlyph)
{
    const struct {
        const char* font;
        uint16_t glyph;
    } fonts[] = {{"aj1-small.otf", 34}, {"latin-256.otf", 34}, {"subrs.otf", 5}};
    const ExtentEdit edits[] = {ExtentEdit::MoveInside, ExtentEdit::LeaveLeftEdge, ExtentEdit::PushPastRight,
                                ExtentEdit::WidenUnloaded};
    for (const auto& font : fonts) {
        // The fixture as it is, and as this program saved it: a file whose
        // extents are exactly its glyphs'.
        const QString resaved = Target(QStringLiteral("resaved-") + QString::fromLatin1(font.font));
        {
            CKivrelDoc doc;
            ASSERT_TRUE(OpenFont(doc, FixturePath(font.font), false));
            doc.m_bEditable = true;
            ASSERT_TRUE(doc.WriteFontFile(resaved));
        }
        for (const QString& source : {FixturePath(font.font), resaved}) {
            for (const ExtentEdit edit : edits) {
                SCOPED_TRACE(source.toStdString() + ", edit " + std::to_string(int(edit)));
                ExpectExtentsOfAWholeRead(source, edit, font.glyph, Target(QStringLiteral("extents.otf")));
            }
        }
    }
}

TEST_F(FontSave, ExtentsOfLargeCjkFontsAreThoseOfEveryGlyph)
{
    // Noto's extents are its glyphs'; HaranoAji's box and maxima are those of
    // the whole character collection, not of its glyphs, and are replaced.
    const QString noto = SharedNotoFace();
    ASSERT_FALSE(noto.isEmpty());
    const QString haranoAji = HaranoAjiMinchoPath();
    const bool haveHaranoAji = QFileInfo::exists(haranoAji);
    const struct {
        QString font;
        ExtentEdit edit;
    } cases[] = {{noto, ExtentEdit::MoveInside}, {noto, ExtentEdit::LeaveLeftEdge}, {noto, ExtentEdit::WidenUnloaded},
                 {haranoAji, ExtentEdit::MoveInside}};
    for (const auto& c : cases) {
        if (c.font == haranoAji && !haveHaranoAji)
            continue;
        SCOPED_TRACE(c.font.toStdString() + ", edit " + std::to_string(int(c.edit)));
        ExpectExtentsOfAWholeRead(c.font, c.edit, 1000, Target(QStringLiteral("large-extents.otf")));
    }
    if (!haveHaranoAji)
        GTEST_SKIP() << "HaranoAji Mincho's case needs " << haranoAji.toStdString()
                     << " (Debian's texlive-lang-japanese, which the test command does not install)";
}

// The extents a saved font holds, in the order font_extents.py prints them:
// hhea's, vhea's when the font has vhea, head's box and the CFF FontBBox.
QString ExtentsHeld(const QString& path)
{
    CKivrelDoc doc;
    if (!OpenFont(doc, path))
        return {};
    std::vector<int> values = {doc.m_hhea.advanceWidthMax, doc.m_hhea.minLeftSideBearing,
                               doc.m_hhea.minRightSideBearing, doc.m_hhea.xMaxExtent};
    if (doc.FindTable(SfntTag::vhea))
        values.insert(values.end(), {doc.m_vhea.advanceHeightMax, doc.m_vhea.minTopSideBearing,
                                     doc.m_vhea.minBottomSideBearing, doc.m_vhea.yMaxExtent});
    values.insert(values.end(), {doc.m_head.xMin, doc.m_head.yMin, doc.m_head.xMax, doc.m_head.yMax});
    values.insert(values.end(), doc.m_CFF.topDict.FontBBox.begin(), doc.m_CFF.topDict.FontBBox.end());
    QStringList texts;
    for (int value : values)
        texts << QString::number(value);
    return texts.join(u' ');
}

// The same recomputed by fontTools from the saved charstrings and metrics.
QString ExtentsFromFontTools(const QString& path, bool fullWidth)
{
    QStringList args{TestDataPath(QStringLiteral("font_extents.py")), path};
    if (fullWidth)
        args << QStringLiteral("--full-width");
    const ProgramRun run = RunPythonToEnd(args);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return run.output;
}

// A copy of the fixture whose extents are exactly its glyphs' (saved once
// after reading every glyph), with `dx` added to `glyph` first when not 0.
QString ExactCopy(const QString& fixture, const QString& copy, uint16_t glyph = 0, int dx = 0)
{
    CKivrelDoc doc;
    if (!OpenFont(doc, fixture, false))
        return {};
    doc.m_bEditable = true;
    if (dx != 0)
        MoveGlyph(doc, glyph, dx);
    doc.SetModifiedFlag(true);
    return doc.WriteFontFile(copy) ? copy : QString();
}

TEST_F(FontSave, SavedExtentsAreTheGlyphsAsFontToolsRecomputesThem)
{
    // glyph 34 alone reaches past the em once moved by 3000.
    const QString fixture = FixturePath("aj1-small.otf");
    const QString exact = ExactCopy(fixture, Target(QStringLiteral("exact.otf")));
    const QString farRight = ExactCopy(fixture, Target(QStringLiteral("far-right.otf")), 34, 3000);
    ASSERT_FALSE(exact.isEmpty());
    ASSERT_FALSE(farRight.isEmpty());
    // A file whose maxima and box are wider than any glyph's, as some fonts
    // ship with the box of their whole character collection.
    const QString loose = Target(QStringLiteral("loose.otf"));
    RunPython(QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                             "f = TTFont(sys.argv[1], recalcBBoxes=False)\n"
                             "f['hhea'].advanceWidthMax = 3000; f['vhea'].advanceHeightMax = 3000\n"
                             "h = f['head']; h.xMin, h.yMin, h.xMax, h.yMax = -997, -1049, 2929, 1809\n"
                             "f['CFF '].cff.topDictIndex[0].FontBBox = [-997, -1049, 2929, 1809]\n"
                             "f.save(sys.argv[2])\n"),
              {exact, loose});

    // Which glyphs the save reads for their boxes, beyond the changed ones:
    // at most one glyph per extreme of the metrics, to check that glyphs
    // with points reach the file's; others to find a new extreme; every glyph.
    enum class Reads { MetricsCheckOnly, Some, Every };
    const struct {
        const char* what;
        QString source;
        std::function<void(CKivrelDoc&)> edit;
        Reads reads;
    } cases[] = {
        {"nothing changed", exact, [](CKivrelDoc& doc) { doc.SetModifiedFlag(true); }, Reads::MetricsCheckOnly},
        {"a glyph moved inside the extremes", exact, [](CKivrelDoc& doc) { MoveGlyph(doc, 843, 10); },
         Reads::MetricsCheckOnly},
        {"a glyph grown past the right edge", exact, [](CKivrelDoc& doc) { MoveGlyph(doc, 34, 3000); },
         Reads::MetricsCheckOnly},
        {"the only glyph at the right edge moved back", farRight,
         [](CKivrelDoc& doc) { MoveGlyph(doc, 34, -3000); }, Reads::Some},
        {"every advance widened, no glyph loaded", exact,
         [](CKivrelDoc& doc) {
             for (uint16_t g = 0; g < doc.m_CharData.size(); ++g)
                 doc.SetAdvanceWidth(g, uint16_t(doc.GetAdvanceWidth(g) + 5));
             doc.SetModifiedFlag(true);
         },
         Reads::Every},
        {"a glyph moved in a file with a loose box", loose, [](CKivrelDoc& doc) { MoveGlyph(doc, 843, 10); },
         Reads::Every},
    };
    const QString target = Target(QStringLiteral("extents-saved.otf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKivrelDoc doc;
        ASSERT_TRUE(OpenFont(doc, c.source));
        doc.m_bEditable = true;
        c.edit(doc);
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_EQ(ExtentsHeld(target), ExtentsFromFontTools(target, true));
        const size_t reads = doc.m_ExtentBoxReads.kept;
        switch (c.reads) {
        case Reads::MetricsCheckOnly:
            EXPECT_LE(reads, 4u);
            break;
        case Reads::Some:
            EXPECT_GT(reads, 4u);
            break;
        case Reads::Every:
            EXPECT_GT(reads, doc.m_CharData.size() / 2);
            break;
        }
    }
}

TEST_F(FontSave, LaterSavesOfASessionReadNoUnchangedGlyph)
{
    // The file a save wrote holds its glyphs' extents: the next save onto it
    // takes them over without looking at any other glyph.
    const QString path = Target(QStringLiteral("session.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, path));
    doc.m_bEditable = true;
    MoveGlyph(doc, 34, 10);
    ASSERT_TRUE(doc.WriteFontFile(path));
    for (const int dx : {20, 3000, -3000}) {
        SCOPED_TRACE(dx);
        MoveGlyph(doc, 843, dx);
        ASSERT_TRUE(doc.WriteFontFile(path));
        EXPECT_EQ(ExtentsHeld(path), ExtentsFromFontTools(path, true));
        if (dx != -3000)
            EXPECT_EQ(doc.m_ExtentBoxReads.kept, 0u);
    }
}

TEST_F(FontSave, ReadOnlyFontIsRefused)
{
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, FixturePath("dsig.otf")));
    EXPECT_FALSE(doc.WriteFontFile(Target(QStringLiteral("dsig-saved.otf"))));
    EXPECT_TRUE(ShownOnce(61281, QStringLiteral("Kivrelで作成したフォントでないため保存できません。")));
    EXPECT_FALSE(QFile::exists(Target(QStringLiteral("dsig-saved.otf"))));
}

TEST_F(FontSave, ChangedHalfWidthGlyphTakesItsRotatedFormAndSideBearingsAlong)
{
    const QString source = FixturePath("aj1-small.otf");
    CKivrelDoc doc;
    ASSERT_TRUE(OpenFont(doc, source));
    const uint16_t glyph = 34; // "A", half-width, with a pre-rotated form
    const uint16_t rotated = doc.GetVrt2Glyph(glyph);
    ASSERT_NE(rotated, 0xFFFF);
    ASSERT_NE(rotated, glyph);
    MoveGlyph(doc, glyph, 10);
    const QString target = Target(QStringLiteral("rotated.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));

    CKivrelDoc saved;
    ASSERT_TRUE(OpenFont(saved, target));
    ASSERT_TRUE(saved.LoadGlyph(glyph));
    ASSERT_TRUE(saved.LoadGlyph(rotated));
    std::vector<CGlyphPoint> expected = saved.m_CharData[glyph].m_Outline;
    saved.RotateOutlineToVertical(expected);
    EXPECT_EQ(Points(saved.m_CharData[rotated].m_Outline), Points(expected));

    int16_t xMin, yMin, xMax, yMax;
    ASSERT_TRUE(saved.GetGlyphBBox(glyph, xMin, yMin, xMax, yMax));
    EXPECT_EQ(saved.GetLeftSideBearing(glyph), xMin);
    EXPECT_EQ(saved.GetAdvanceHeight(rotated), saved.GetAdvanceWidth(glyph));
    ASSERT_TRUE(saved.GetGlyphBBox(rotated, xMin, yMin, xMax, yMax));
    EXPECT_EQ(saved.GetLeftSideBearing(rotated), xMin);
    const ProgramRun result = CheckValidFont(target);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

} // namespace

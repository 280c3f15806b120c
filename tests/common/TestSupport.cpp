/*
 * Gives tests their file access, in-place damage to font files, checks on recorded messages and a
 * bridge to Python. The changes to files report failure through an AssertionResult, so the calling
 * test decides whether to go on. A byte flip and a full overwrite both finish in TouchFile, while
 * the table cut puts the old times back instead. The message checks read the shared
 * MessageRecorder, and ShownOnce also empties it.
 */
#include "common/TestSupport.h"

#include "platform/StringTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <ostream>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

QString FixturePath(const QString& name)
{
    return QDir(QStringLiteral(KIVREL_FIXTURE_DIR)).filePath(name);
}

QString TestDataPath(const QString& name)
{
    return QDir(QStringLiteral(KIVREL_TEST_DATA_DIR)).filePath(name);
}

QString HaranoAjiMinchoPath()
{
    // A variable set to an empty string counts as unset and gives the default path.
    const QString chosen = qEnvironmentVariable("KIVREL_TEST_HARANOAJI");
    return chosen.isEmpty()
        ? QStringLiteral("/usr/share/texlive/texmf-dist/fonts/opentype/public/haranoaji/HaranoAjiMincho-Regular.otf")
        : chosen;
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

::testing::AssertionResult WriteBytesPath(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return ::testing::AssertionFailure() << "cannot create " << path.toHex().toStdString();
    // One write() call must take the whole content; a shorter count is reported as a failure, not
    // continued.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    if (!written)
        return ::testing::AssertionFailure() << "cannot write " << path.toHex().toStdString();
    return ::testing::AssertionSuccess();
}

QByteArray ReadBytesPath(const QByteArray& path)
{
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[65536];
    // Both the end of the file (0) and a read error (-1) end the loop.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, size_t(got));
    ::close(fd);
    return content;
}

// FTW_PHYS keeps the walk from following symbolic links: a link inside the tree is removed and its
// target stays.
void RemoveBytesTree(const QByteArray& folder)
{
    // Children first; whatever cannot go is left, and the walk goes on.
    const auto removeOne = [](const char* path, const struct stat*, int, FTW*) {
        ::remove(path);
        return 0;
    };
    ::nftw(folder.constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

int PrivateCopiesHeld()
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The entries are links whose targets may no longer exist. QDir::System is needed to list such
    // broken links; QDir::Files alone would leave out the ones counted here.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // The kernel ends the link text of a removed file with " (deleted)". Each matching
        // descriptor adds one, so a file opened twice counts twice.
        count += target.endsWith(QStringLiteral(" (deleted)")) || target.startsWith(QStringLiteral("/memfd:"));
    }
    return count;
}

::testing::AssertionResult TouchFile(const QString& path)
{
    QFile file(path);
    // ReadWrite keeps the bytes, where WriteOnly alone would truncate them. It creates a missing
    // file, and setFileTime needs the file open.
    if (!file.open(QIODevice::ReadWrite))
        return ::testing::AssertionFailure() << path.toStdString() << " cannot be opened";
    // Counted from the file's own time, not from now, so repeated calls keep moving it: 12:00
    // becomes 13:00, then 14:00.
    const QDateTime later = file.fileTime(QFileDevice::FileModificationTime).addSecs(3600);
    if (!file.setFileTime(later, QFileDevice::FileModificationTime))
        return ::testing::AssertionFailure() << "the time of " << path.toStdString() << " cannot be set";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FlipByteInPlace(const QString& path, qint64 offset)
{
    {
        // The inner block closes this handle before TouchFile runs, so no late write can replace
        // the time set there.
        QFile file(path);
        char byte = 0;
        if (!file.open(QIODevice::ReadWrite) || !file.seek(offset) || !file.getChar(&byte))
            return ::testing::AssertionFailure() << "byte " << offset << " of " << path.toStdString() << " cannot be read";
        // getChar moved the position past the byte, hence the second seek. Inverting turns 0x0F
        // into 0xF0, so the byte always differs. The flush makes a failed write show here.
        if (!file.seek(offset) || !file.putChar(char(~byte)) || !file.flush())
            return ::testing::AssertionFailure() << "byte " << offset << " of " << path.toStdString() << " cannot be written";
    }
    return TouchFile(path);
}

::testing::AssertionResult WriteOverInPlace(const QString& path, const QByteArray& bytes)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
            return ::testing::AssertionFailure() << path.toStdString() << " cannot be written over";
    }
    return TouchFile(path);
}

::testing::AssertionResult CutInTableKeepingSizeAndTime(const QString& path, const char* tag)
{
    const QByteArray bytes = ReadWholeFile(path);
    // Reads a big-endian number of `size` bytes, as font files store them: 01 02 gives 258. The
    // caller must keep the range inside `bytes`.
    const auto word = [&](qsizetype at, int size) {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint8(bytes.at(at + i));
        return qint64(value);
    };
    if (bytes.size() < 12)
        return ::testing::AssertionFailure() << path.toStdString() << " holds no table directory";
    qint64 cutAt = -1;
    // The table count is at byte 4, and 16-byte records follow from byte 12. Record i ends at 28 +
    // 16 * i, so a directory cut short ends the loop before a read past the data.
    for (qint64 i = 0, count = word(4, 2); i < count && 28 + 16 * i <= bytes.size(); ++i) {
        // Exactly four characters are read from `tag`, so shorter names need padding, as in "CFF
        // ". The record holds the table's offset at 8 and its length at 12: offset 1000 and length
        // 400 cut at 1200.
        if (bytes.mid(12 + 16 * i, 4) == QByteArray(tag, 4))
            cutAt = word(12 + 16 * i + 8, 4) + word(12 + 16 * i + 12, 4) / 2;
    }
    // A cut at or past the end would remove nothing, so it is refused along with a missing table.
    if (cutAt < 0 || cutAt >= bytes.size())
        return ::testing::AssertionFailure() << path.toStdString() << " has no table " << tag;
    // Taken before the resizing, which moves the modification time.
    struct stat before {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &before) != 0)
        return ::testing::AssertionFailure() << path.toStdString() << " cannot be examined";
    // Everything from the cut to the end of the file comes back as zeros, including tables stored
    // after this one.
    if (!QFile::resize(path, cutAt) || !QFile::resize(path, bytes.size()))
        return ::testing::AssertionFailure() << path.toStdString() << " cannot be cut and grown back";
    // Restores access and modification times to the nanosecond. The inode's change time cannot be
    // set this way and still moves on.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if (::utimensat(AT_FDCWD, name.constData(), times, 0) != 0)
        return ::testing::AssertionFailure() << "the times of " << path.toStdString() << " cannot be set back";
    return ::testing::AssertionSuccess();
}

std::vector<FileChangeInPlace> FontFileChangesInPlace()
{
    // The last change fails on a font without a "CFF " table.
    return {
        {"touched", TouchFile},
        {"overwritten with another font",
         [](const QString& path) { return WriteOverInPlace(path, ReadWholeFile(FixturePath("kana.otf"))); }},
        {"cut in the middle of its CFF, its size and time set back",
         [](const QString& path) { return CutInTableKeepingSizeAndTime(path, "CFF "); }},
    };
}

::testing::AssertionResult ShownOnce(unsigned stringId, const QString& text)
{
    auto& recorder = MessageRecorder::instance();
    // A copy, so that the messages can still be examined after the recorder is cleared. Clearing
    // comes before the checks, so a failed check leaves nothing for the next one.
    const auto messages = recorder.messages();
    recorder.clear();
    if (messages.size() != 1)
        return ::testing::AssertionFailure() << messages.size() << " messages shown, expected one";
    const MessageRequest& shown = messages.front();
    if (shown.stringId != stringId)
        return ::testing::AssertionFailure() << "string id " << shown.stringId << ", expected " << stringId
                                             << " (text: " << shown.text.toStdString() << ")";
    if (shown.text != text)
        return ::testing::AssertionFailure() << "text \"" << shown.text.toStdString() << "\", expected \""
                                             << text.toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NothingShown()
{
    // Unlike ShownOnce, this leaves the recorder as it was.
    const auto& messages = MessageRecorder::instance().messages();
    if (messages.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << messages.size() << " messages shown, first: "
                                         << messages.front().text.toStdString();
}

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

QString RunPython(const QString& script, const QStringList& args)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList {QStringLiteral("-c"), script} + args);
    // Waits at most two minutes; a script that did not start or is still running then fails the
    // expectation below.
    const bool finished = python.waitForFinished(120000);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value. The caller
    // still gets whatever was printed.
    EXPECT_TRUE(finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
        << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

QString VerticalPlaces(const QString& font, const std::vector<int>& glyphs)
{
    QStringList args{font};
    for (int glyph : glyphs)
        args << QString::number(glyph);
    // sys.argv[1] is the font and the rest are glyph indices, turned into names through the glyph
    // order. A top side bearing of 100 and a box top of 780 print as "880:780".
    return RunPython(QStringLiteral(R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1])
glyphs, order = f.getGlyphSet(), f.getGlyphOrder()
def place(glyph):
    pen = BoundsPen(glyphs)
    glyphs[order[glyph]].draw(pen)
    top = pen.bounds[3] if pen.bounds else 0
    return '%d:%d' % (f['vmtx'][order[glyph]][1] + top, top)
print(' '.join(place(int(glyph)) for glyph in sys.argv[2:]))
)"),
                     args);
}

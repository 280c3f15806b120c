#pragma once
// Helpers every test program shares.

#include "common/MessageRecorder.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Runs /usr/bin/python3 (Debian's, with fontTools) with the script and
// arguments; its standard output, trimmed. Fails the test when the script
// fails.
QString RunPython(const QString& script, const QStringList& args = {});
// fontTools' vertical place of each glyph of the font, as "origin:top ...":
// its top side bearing plus the top of its box, and that top (0 for a glyph
// without points).
QString VerticalPlaces(const QString& font, const std::vector<int>& glyphs);
// Path of a generated test font (built by tools/ into the build tree).
QString FixturePath(const QString& name);
// Path of a file checked in under tests/data.
QString TestDataPath(const QString& name);
// HaranoAji Mincho, a 23,060-glyph Adobe-Japan1 font from Debian's
// texlive-lang-japanese, which the test command does not install: tests that
// read it skip when it is absent. KIVREL_TEST_HARANOAJI names another path
// (a missing one shows the skip on a machine that has the package).
QString HaranoAjiMinchoPath();
// The private folder standing in for the user's home in this test run.
QString TestUserRoot();
// The bytes of a file; empty when it cannot be read.
QByteArray ReadWholeFile(const QString& path);
// Files under names whose bytes are not UTF-8, which Qt cannot name (nor
// remove: QTemporaryDir leaves such a tree behind), by their bytes: a file
// written whole, a file read whole (empty when it cannot be), and a tree
// removed with everything in it.
::testing::AssertionResult WriteBytesPath(const QByteArray& path, const QByteArray& content);
QByteArray ReadBytesPath(const QByteArray& path);
void RemoveBytesTree(const QByteArray& folder);
// How many files this process holds open that have no name left (removed,
// or made in memory): the private copies of the fonts it opened.
int PrivateCopiesHeld();
// Moves the file's modification time an hour on, its bytes untouched, as
// touch or a sync tool does.
::testing::AssertionResult TouchFile(const QString& path);
// Writes over the byte at `offset` with its bits inverted, in the file itself
// (same size, same file), as a program writing over it in place does; then
// moves its time as TouchFile does, so that the write is seen whatever the
// clock's resolution.
::testing::AssertionResult FlipByteInPlace(const QString& path, qint64 offset);
// Writes `bytes` over the whole file itself (the same file, not another put
// under its name), as a program saving in place does; then moves its time as
// TouchFile does.
::testing::AssertionResult WriteOverInPlace(const QString& path, const QByteArray& bytes);
// Cuts the file in the middle of its table `tag` and grows it back to its
// size with zeros, in the file itself; then sets its times back as they were
// (as touch -r does): damaged in place, it shows its old size and time.
::testing::AssertionResult CutInTableKeepingSizeAndTime(const QString& path, const char* tag);
// What another program may do to an open font's file in place, by name:
// touch it, write another font over it, or damage it keeping its size and
// time (cut in the middle of its CFF).
struct FileChangeInPlace {
    const char* name;
    std::function<::testing::AssertionResult(const QString&)> make;
};
std::vector<FileChangeInPlace> FontFileChangesInPlace();

// Clears the recorder before each test and checks nothing was left unexpected.
class RecordedMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { MessageRecorder::instance().clear(); }
    MessageRecorder& recorder() { return MessageRecorder::instance(); }
};

// Asserts that exactly one message was shown, with that string id (0 for a
// literal) and text, and clears the recorder.
::testing::AssertionResult ShownOnce(unsigned stringId, const QString& text);
// Asserts that no message was shown.
::testing::AssertionResult NothingShown();

// Lets gtest print QStrings in failure messages.
void PrintTo(const QString& text, std::ostream* os);

// File names whose bytes are not UTF-8: kept exactly from bytes to text and
// back, shown readably, found again from the name Qt's dialog shows, and
// stored in the settings so that a later run reads the same bytes.

#include "platform/AppFolders.h"
#include "platform/Cp932.h"
#include "platform/FileNameBytes.h"
#include "platform/Settings.h"
#include "platform/UserText.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// 書体 in code page 932.
const QByteArray kShiftJisShotai("\x8F\x91\x91\xCC");

// Two bytes (QByteArray{a, b} would be a size and a fill byte).
QByteArray TwoBytes(int first, int second)
{
    QByteArray bytes;
    bytes.append(char(first));
    bytes.append(char(second));
    return bytes;
}

struct BytesCase {
    const char* name;
    QByteArray bytes;
    bool holdsBytes;
};

const BytesCase kBytesCases[] = {
    {"ASCII", QByteArray("kana.otf"), false},
    {"Japanese UTF-8", QString::fromUtf8("書体/かな.otf").toUtf8(), false},
    {"bytes FF FE", QByteArray("d\xFF\xFE/kana.otf"), true},
    {"code page 932", kShiftJisShotai + "/kana.otf", true},
    {"overlong slash", QByteArray("a\xC0\xAF" "b"), true},
    {"encoded surrogate", QByteArray("\xED\xA0\x80"), true},
    {"beyond U+10FFFF", QByteArray("\xF4\x90\x80\x80"), true},
    {"cut short at the end", QByteArray("x\xE3\x81"), true},
    // U+1F4A9: its low surrogate DCA9 lies where kept bytes are kept.
    {"character beyond U+FFFF", QByteArray("\xF0\x9F\x92\xA9"), false},
    {"such a character, then a byte", QByteArray("\xF0\x9F\x92\xA9\xA9"), true},
    {"a byte, then such a character", QByteArray("\xA9\xF0\x9F\x92\xA9"), true},
};

TEST(FileNameBytes, EveryNameGoesBackToItsBytes)
{
    for (const BytesCase& c : kBytesCases) {
        const QString name = FileNameFromBytes(c.bytes);
        EXPECT_EQ(FileNameToBytes(name), c.bytes) << c.name;
        EXPECT_EQ(FileNameHoldsBytes(name), c.holdsBytes) << c.name;
        if (!c.holdsBytes)
            EXPECT_EQ(name, QString::fromUtf8(c.bytes)) << c.name << ": UTF-8 reads as UTF-8";
    }
}

TEST(FileNameBytes, RandomBytesGoBackToThemselves)
{
    QRandomGenerator random(20261215);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(int(random.bounded(1, 24)), '\0');
        for (char& byte : bytes)
            byte = char(random.bounded(1, 256)); // a name holds no NUL
        ASSERT_EQ(FileNameToBytes(FileNameFromBytes(bytes)), bytes) << bytes.toHex().toStdString();
    }
}

TEST(FileNameBytes, NamesAreShownReadably)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"UTF-8 as it is", QString::fromUtf8("/書体/かな.otf").toUtf8(), QString::fromUtf8("/書体/かな.otf")},
        {"code page 932 decoded", "/" + kShiftJisShotai + "/kana.otf", QString::fromUtf8("/書体/kana.otf")},
        {"bytes of nothing shown as replacements", QByteArray("/d\xFF\xFE/kana.otf"),
         QString::fromUtf8("/d\uFFFD\uFFFD/kana.otf")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameForDisplay(FileNameFromBytes(c.bytes)), c.shown) << c.name;
}

// Every double-byte character of code page 932, alone, after 一 and before
// 時 (一時 is 88 EA 8E 9E: its last three bytes are UTF-8's ꎞ) and before an
// ASCII extension, in a folder of a path: a name whose bytes are not UTF-8
// as a whole is shown as the code page 932 text it is, even where some of
// its bytes form UTF-8 characters.
TEST(FileNameBytes, EveryCodePage932NameIsShownAsWritten)
{
    const QByteArray ichi = *Cp932::encode(QStringLiteral("一"));
    const QByteArray ji = *Cp932::encode(QStringLiteral("時"));
    int shownWrong = 0;
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const QByteArray character = TwoBytes(lead, trail);
            const std::optional<QString> text = Cp932::decode(character);
            if (trail == 0x7F || !text)
                continue;
            for (const QByteArray& part : {character, ichi + character, character + ji, character + ".otf"}) {
                if (QString::fromUtf8(part).toUtf8() == part)
                    continue; // valid UTF-8: read as such, as Qt reads it
                ++checked;
                const QString shown = FileNameForDisplay(FileNameFromBytes("/fonts/" + part + "/kana.otf"));
                const QString expected = QStringLiteral("/fonts/") + *Cp932::decode(part) + QStringLiteral("/kana.otf");
                if (shown != expected && ++shownWrong <= 5)
                    ADD_FAILURE() << part.toHex().toStdString() << " shown as " << shown.toStdString();
            }
        }
    }
    EXPECT_EQ(shownWrong, 0) << "of " << checked;
    EXPECT_GT(checked, 20000);
    EXPECT_EQ(FileNameForDisplay(FileNameFromBytes(ichi + ji)), QStringLiteral("一時"));
}

// The double-byte characters of code page 932 whose two bytes are both
// UTF-8 continuation bytes, so that after a gaiji whose bytes open a
// four-byte sequence (lead F0-F4) the name can be UTF-8 throughout.
std::vector<QByteArray> ContinuationCharacters()
{
    std::vector<QByteArray> characters;
    for (int lead = 0x81; lead <= 0xBF; ++lead)
        for (int trail = 0x80; trail <= 0xBF; ++trail) {
            const QByteArray character = TwoBytes(lead, trail);
            if (Cp932::isLeadByte(uint32_t(lead)) && Cp932::decode(character))
                characters.push_back(character);
        }
    return characters;
}

// A code page 932 name that is UTF-8 throughout (every gaiji before every
// character that continues its bytes, 時 among them) is shown as the text
// reader reads those bytes: as code page 932 where its UTF-8 reading holds
// a character nobody writes (an unassigned or historic code point), as
// UTF-8 where that is made of written characters.
TEST(FileNameBytes, ANameThatIsUtf8ByChanceIsShownAsTheTextReaderReadsIt)
{
    const std::vector<QByteArray> following = ContinuationCharacters();
    ASSERT_GT(following.size(), 1000u);
    int asCodePage932 = 0, asUtf8 = 0, shownWrong = 0;
    for (int lead = 0xF0; lead <= 0xF4; ++lead)
        for (int trail = 0x80; trail <= 0xBF; ++trail) {
            const QByteArray gaiji = TwoBytes(lead, trail);
            for (const QByteArray& character : following) {
                const QByteArray part = gaiji + character;
                const QString utf8 = QString::fromUtf8(part);
                if (utf8.toUtf8() != part)
                    continue; // not UTF-8: shown as code page 932 above
                const QString read = DecodeUserText(part);
                const QString shown = FileNameForDisplay(FileNameFromBytes("/fonts/" + part + ".otf"));
                if (shown != QStringLiteral("/fonts/") + read + QStringLiteral(".otf") && ++shownWrong <= 5)
                    ADD_FAILURE() << part.toHex().toStdString() << " shown as " << shown.toStdString();
                (read == utf8 ? asUtf8 : asCodePage932) += 1;
                if (read != utf8 && read != Cp932::decode(part))
                    ADD_FAILURE() << part.toHex().toStdString() << " read as neither";
            }
        }
    EXPECT_EQ(shownWrong, 0);
    EXPECT_GT(asCodePage932, 1000);
    EXPECT_GT(asUtf8, 1000);

    // Each kind once by name, and 時 after every gaiji that can open it.
    const QString ji = QStringLiteral("時");
    const auto shownOf = [](const QByteArray& bytes) { return FileNameForDisplay(FileNameFromBytes(bytes)); };
    EXPECT_EQ(shownOf("\xF0\x90\x8E\x9E"), *Cp932::decode("\xF0\x90") + ji) << "Ugaritic, historic";
    EXPECT_EQ(shownOf("\xF1\x80\x8E\x9E"), *Cp932::decode("\xF1\x80") + ji) << "unassigned";
    EXPECT_EQ(shownOf("\xF0\xA0\x8E\x9E"), QString::fromUtf8("\xF0\xA0\x8E\x9E")) << "an ideograph beyond the basic plane";
    EXPECT_EQ(shownOf("\xF3\xB0\x8E\x9E"), QString::fromUtf8("\xF3\xB0\x8E\x9E")) << "private use";
    int gaijiBeforeJi = 0;
    for (int lead = 0xF0; lead <= 0xF4; ++lead)
        for (int trail = 0x80; trail <= 0xBF; ++trail) {
            const QByteArray part = TwoBytes(lead, trail) + "\x8E\x9E";
            if (QString::fromUtf8(part).toUtf8() == part)
                gaijiBeforeJi += shownOf(part) == *Cp932::decode(part) ? 1 : 0;
        }
    EXPECT_GE(gaijiBeforeJi, 200) << "of 256";
}

// Names of characters people write stay the UTF-8 they are, whatever code
// page 932 would read in their bytes: every kana and kanji of JIS X 0208,
// alone, before 時 and before an extension, and words of other scripts.
TEST(FileNameBytes, NamesOfWrittenCharactersStayUtf8)
{
    int shownWrong = 0;
    for (int lead = 0x81; lead <= 0xEA; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::optional<QString> character = Cp932::decode(TwoBytes(lead, trail));
            if (!character || (lead > 0x9F && lead < 0xE0))
                continue;
            for (const QString& name : {*character, *character + QStringLiteral("時"), *character + QStringLiteral(".otf")}) {
                const QString path = QStringLiteral("/書体/") + name;
                if (FileNameForDisplay(FileNameFromBytes(path.toUtf8())) != path && ++shownWrong <= 5)
                    ADD_FAILURE() << name.toStdString();
            }
        }
    EXPECT_EQ(shownWrong, 0);
    for (const char* name : {"𠮟る.otf", "한글.otf", "✓ 済み.otf", "Ünïcödé.otf", "😀.otf", "\xF3\xB0\x80\x80.otf"})
        EXPECT_EQ(FileNameForDisplay(FileNameFromBytes(QByteArray(name))), QString::fromUtf8(name)) << name;
}

class FileNamesOnDisk : public ::testing::Test {
protected:
    void TearDown() override { RemoveBytesTree(root()); }
    QByteArray root() const { return QFile::encodeName(m_dir.path()); }
    // A folder under the test's folder, by its bytes.
    QByteArray folder(const QByteArray& name) const
    {
        const QByteArray path = root() + '/' + name;
        EXPECT_EQ(::mkdir(path.constData(), 0700), 0) << path.toHex().toStdString();
        return path;
    }
    static void touch(const QByteArray& path) { ASSERT_TRUE(WriteBytesPath(path, QByteArray())); }
    QTemporaryDir m_dir;
};

// Qt's dialog shows each byte as U+FFFD; the user may also type the name as
// the program shows it (its code page 932 reading).
TEST_F(FileNamesOnDisk, APathAsShownFindsTheFolderByItsBytes)
{
    const QByteArray shotai = folder(kShiftJisShotai);
    touch(shotai + "/kana.otf");
    const QByteArray ffFe = folder("d\xFF\xFE");
    touch(ffFe + "/kana.otf");
    const QString base = m_dir.path();
    const struct {
        const char* name;
        QString shown;
        QByteArray bytes;
    } cases[] = {
        {"code page 932 as Qt shows it", QFile::decodeName(shotai + "/kana.otf"), shotai + "/kana.otf"},
        {"code page 932 as the program shows it", base + QString::fromUtf8("/書体/kana.otf"), shotai + "/kana.otf"},
        {"FF FE as Qt shows it", QFile::decodeName(ffFe + "/kana.otf"), ffFe + "/kana.otf"},
        {"a new file's name stays as typed", QFile::decodeName(ffFe) + QStringLiteral("/new.otf"), ffFe + "/new.otf"},
        {"a name that is there is taken as it is", base, root()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameToBytes(ResolveShownFileName(c.shown)), c.bytes) << c.name;
}

TEST_F(FileNamesOnDisk, TwoFoldersShownAlikeAreNeitherTaken)
{
    folder("d\xFF");
    folder("d\xFE");
    const QString shown = m_dir.path() + QString::fromUtf8("/d\uFFFD/kana.otf");
    EXPECT_EQ(ResolveShownFileName(shown), shown);
}

TEST_F(FileNamesOnDisk, DiskQueriesGoThroughTheBytes)
{
    const QByteArray ffFe = folder("d\xFF\xFE");
    touch(ffFe + "/kana.otf");
    ASSERT_EQ(::symlink("kana.otf", (ffFe + "/link.otf").constData()), 0);
    const QString file = FileNameFromBytes(ffFe + "/kana.otf");
    const QString link = FileNameFromBytes(ffFe + "/link.otf");
    EXPECT_TRUE(FileNameExists(file));
    EXPECT_TRUE(FileNameIsRegularFile(file));
    EXPECT_FALSE(FileNameIsRegularFile(FileNameFromBytes(ffFe)));
    EXPECT_TRUE(FileNameIsWritable(file));
    EXPECT_TRUE(FileNameIsSymLink(link));
    EXPECT_FALSE(FileNameIsSymLink(file));
    EXPECT_EQ(FileNameToBytes(CanonicalFileName(FileNameFromBytes(ffFe + "/./link.otf"))),
              QFile::encodeName(QDir(m_dir.path()).canonicalPath()) + "/d\xFF\xFE/kana.otf");
    EXPECT_TRUE(RemoveFileName(file));
    EXPECT_FALSE(FileNameExists(file));
    EXPECT_EQ(CanonicalFileName(file), QString());
}

// The value as a later run reads it: from a copy of the store under another
// name, which this process has not read before (it keeps what it read).
std::optional<QString> ReadPathInALaterRun(const QString& section, const QString& name)
{
    QTemporaryDir later;
    const QString store = QStringLiteral("/Kivrel.ini");
    QDir().mkpath(later.filePath(QStringLiteral("config")));
    if (!QFile::copy(AppFolders::settingsFolder() + store, later.filePath(QStringLiteral("config")) + store))
        return std::nullopt;
    AppFolders::setUserRootOverride(later.path());
    QString read;
    const bool found = ReadSettingPath(section, name, read);
    AppFolders::setUserRootOverride(TestUserRoot());
    return found ? std::optional<QString>(read) : std::nullopt;
}

TEST(SettingsPath, APathWithBytesIsReadBackByALaterRun)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"bytes FF FE", QByteArray("/tmp/d\xFF\xFE/kana.otf")},
        {"code page 932", "/tmp/" + kShiftJisShotai + "/kana.otf"},
        {"UTF-8", QString::fromUtf8("/tmp/書体/kana.otf").toUtf8()},
    };
    const QString section = QStringLiteral("Recent File List");
    for (const auto& c : cases) {
        const QString path = FileNameFromBytes(c.bytes);
        ASSERT_TRUE(WriteSettingPath(section, QStringLiteral("File1"), path)) << c.name;
        const std::optional<QString> read = ReadPathInALaterRun(section, QStringLiteral("File1"));
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(FileNameToBytes(*read), c.bytes) << c.name;
    }
    // A path without such bytes stays a string any reader of strings reads.
    QString plain;
    EXPECT_TRUE(ReadSettingString(section, QStringLiteral("File1"), plain));
    EXPECT_EQ(plain, QString::fromUtf8("/tmp/書体/kana.otf"));
}

TEST(SettingsPath, ABytesValueThatIsNotWholeIsNotAPath)
{
    const QString section = QStringLiteral("Recent File List");
    const QString name = QStringLiteral("File2");
    QSettings store(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini")), QSettings::IniFormat);
    for (const char* raw : {"hex:2f7x", "hex:2f0061", "hex:2f6"}) {
        store.setValue(section + u'/' + name, QString::fromLatin1(raw));
        store.sync();
        QString read = QStringLiteral("unchanged");
        EXPECT_FALSE(ReadSettingPath(section, name, read)) << raw;
        EXPECT_EQ(read, QStringLiteral("unchanged")) << raw;
    }
}

} // namespace

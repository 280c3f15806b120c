// Macro files in every encoding users save them in give the same script text.

#include "app/MacroText.h"
#include "common/TestSupport.h"
#include "platform/Cp932.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

const QString kScript = QStringLiteral("function Main() { return \"あいう漢字\"; }\n// 終わり");

QByteArray Encode(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

struct EncodingCase {
    const char* label;
    QByteArray bytes;
};

// The script text of a macro file holding these bytes.
QString ReadMacroBytes(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("macro.js"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const MacroReadResult read = ReadMacroFile(path);
    EXPECT_EQ(read.status, MacroReadStatus::Ok);
    return read.text;
}

} // namespace

TEST(MacroText, EveryEncodingDecodesToTheSameText)
{
    const QByteArray utf8 = kScript.toUtf8();
    const QByteArray le = Encode(QStringConverter::Utf16LE, kScript);
    const QByteArray be = Encode(QStringConverter::Utf16BE, kScript);
    const EncodingCase cases[] = {
        {"utf-8", utf8},
        {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + utf8},
        {"utf-16le with mark", QByteArray("\xFF\xFE") + le},
        {"utf-16be with mark", QByteArray("\xFE\xFF") + be},
        {"cp932", Cp932::encode(kScript).value()},
    };
    for (const EncodingCase& c : cases)
        EXPECT_EQ(ReadMacroBytes(c.bytes), kScript) << c.label;
}

TEST(MacroText, ZeroBytesDoNotCutTheText)
{
    // A UTF-16 file is full of zero bytes; none of them may end the text.
    const QByteArray le = QByteArray("\xFF\xFE") + Encode(QStringConverter::Utf16LE, QStringLiteral("ab\ncd"));
    EXPECT_EQ(ReadMacroBytes(le), QStringLiteral("ab\ncd"));
}

TEST(MacroText, InvalidUtf8FallsBackToCp932)
{
    // Half-width katakana in code page 932 are single high bytes, never valid UTF-8.
    const QByteArray bytes("\xB1\xB2\xB3 x");
    EXPECT_EQ(ReadMacroBytes(bytes), QStringLiteral("ｱｲｳ x"));
}

class MacroFileRead : public RecordedMessagesTest {};

TEST_F(MacroFileRead, MissingAndEmptyFilesAreToldAndNotRun)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("none.js");
    const QString empty = dir.filePath("empty.js");
    QFile(empty).open(QIODevice::WriteOnly);

    QString text = QStringLiteral("untouched");
    EXPECT_FALSE(LoadMacroFileOrTell(missing, text));
    EXPECT_TRUE(ShownOnce(0, missing + QStringLiteral("のオープンに失敗しました")));
    EXPECT_FALSE(LoadMacroFileOrTell(empty, text));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("マクロは空です")));
    EXPECT_EQ(text, QStringLiteral("untouched"));
}

#include "app/MacroText.h"

#include "platform/Cp932.h"
#include "platform/MessageService.h"

#include <QFile>
#include <QStringDecoder>

namespace {

bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : mark)
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    return true;
}

QString DecodeStrict(QStringConverter::Encoding encoding, const QByteArray& bytes, bool& ok)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    ok = !decoder.hasError();
    return text;
}

} // namespace

QString DecodeMacroText(const QByteArray& bytes)
{
    bool ok = true;
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return DecodeStrict(QStringConverter::Utf8, bytes.mid(3), ok);
    if (StartsWith(bytes, {0xFF, 0xFE}))
        return DecodeStrict(QStringConverter::Utf16LE, bytes.mid(2), ok);
    if (StartsWith(bytes, {0xFE, 0xFF}))
        return DecodeStrict(QStringConverter::Utf16BE, bytes.mid(2), ok);
    QString utf8 = DecodeStrict(QStringConverter::Utf8, bytes, ok);
    if (ok)
        return utf8;
    return Cp932::decodeLenient(bytes);
}

MacroReadResult ReadMacroFile(const QString& path)
{
    MacroReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        result.status = MacroReadStatus::Empty;
        return result;
    }
    result.status = MacroReadStatus::Ok;
    result.text = DecodeMacroText(bytes);
    return result;
}

bool LoadMacroFileOrTell(const QString& path, QString& text)
{
    MacroReadResult read = ReadMacroFile(path);
    switch (read.status) {
    case MacroReadStatus::OpenFailed:
        KvMessageBox(QStringLiteral("%1のオープンに失敗しました").arg(path));
        return false;
    case MacroReadStatus::Empty:
        KvMessageBox(QStringLiteral("マクロは空です"));
        return false;
    case MacroReadStatus::Ok:
        break;
    }
    text = read.text;
    return true;
}

// The script error dialog's text. The engine describes its own errors in
// English and names host objects with their addresses ("CKivrelDocAuto(0x…)");
// users get Japanese and never an address.

#include "app/MacroRunner.h"

#include <QJSValue>
#include <QRegularExpression>

namespace {

const QString kNoLine = QStringLiteral("マクロの内容が間違っています。");

struct MessagePattern {
    const char* pattern; // on the engine's message
    const char* text;    // %1: the first capture
};

const MessagePattern kMessagePatterns[] = {
    {R"re(^(.+) is not defined$)re", "「%1」は定義されていません。"},
    {R"re(^Property '(.+)' of object .* is not a function$)re", "「%1」は関数ではありません。"},
    {R"re(^(.+) is not a function$)re", "「%1」は関数ではありません。"},
    {R"re(^Cannot read property '(.+)' of (?:null|undefined)$)re", "null または undefined のプロパティ「%1」は読み取れません。"},
    {R"re(^Cannot set property '(.+)' of (?:null|undefined)$)re", "null または undefined のプロパティ「%1」には設定できません。"},
    {R"re(^Cannot assign to read-only property "(.+)"$)re", "読み取り専用のプロパティ「%1」には設定できません。"},
    {R"re(^Cannot assign to read-only property '(.+)'$)re", "読み取り専用のプロパティ「%1」には設定できません。"},
    {R"re(^Value is (null|undefined) and could not be converted to an object$)re", "%1 の値はオブジェクトとして使えません。"},
    {R"re(^(Maximum call stack size exceeded)\.?$)re", "関数の呼び出しが深すぎます。"},
    {R"re(^(Invalid (?:array|string) length))re", "配列または文字列の長さが大きすぎます。"},
    {R"re(^(Out of memory))re", "メモリが足りません。"},
};

struct NameText {
    const char* name;
    const char* text;
};

// When no pattern matches, the kind of error still says what went wrong.
const NameText kNameTexts[] = {
    {"SyntaxError", "構文が正しくありません。"},
    {"TypeError", "値の型が正しくありません。"},
    {"RangeError", "値が有効範囲内にありません。"},
    {"ReferenceError", "参照が正しくありません。"},
    {"URIError", "URI が正しくありません。"},
    {"EvalError", "eval の使い方が正しくありません。"},
};

// "CKivrelDocAuto(0x5587…)" and bare "0x5587…" addresses go.
QString WithoutAddresses(QString text)
{
    static const QRegularExpression wrapped(QStringLiteral(R"(\(0x[0-9a-fA-F]+\))"));
    static const QRegularExpression bare(QStringLiteral(R"(\b0x[0-9a-fA-F]{6,}\b)"));
    text.remove(wrapped);
    text.remove(bare);
    return text;
}

QString TranslatedMessage(const QString& name, const QString& message)
{
    for (const MessagePattern& entry : kMessagePatterns) {
        const QRegularExpression pattern(QString::fromUtf8(entry.pattern));
        const QRegularExpressionMatch match = pattern.match(message);
        if (match.hasMatch())
            return QString::fromUtf8(entry.text).arg(WithoutAddresses(match.captured(1)));
    }
    for (const NameText& entry : kNameTexts)
        if (name == QLatin1String(entry.name))
            return QString::fromUtf8(entry.text);
    // The macro's own Error: its message is the macro writer's words.
    return WithoutAddresses(message);
}

// Automation errors (they carry a number) are already in Japanese; anything
// the engine raised is translated.
QString ErrorDescription(const QJSValue& error)
{
    const QJSValue description = error.property(QStringLiteral("description"));
    if (error.property(QStringLiteral("number")).isNumber() && description.isString())
        return WithoutAddresses(description.toString());
    const QJSValue message = error.property(QStringLiteral("message"));
    const QString text = description.isString() ? description.toString()
                         : message.isString()   ? message.toString()
                                                : error.toString();
    return TranslatedMessage(error.property(QStringLiteral("name")).toString(), text);
}

} // namespace

QString MacroErrorText(const QJSValue& error)
{
    const int line = error.isObject() ? error.property(QStringLiteral("lineNumber")).toInt() : 0;
    if (line <= 0)
        return kNoLine;
    return MacroErrorTextAt(line, ErrorDescription(error));
}

QString MacroErrorTextAt(int line, const QString& description)
{
    return QStringLiteral("行番号=%1\r\n%2").arg(line).arg(description);
}

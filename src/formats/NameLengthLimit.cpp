/*
 * Walks the name strings in a fixed table order and stops at the first that is too long and
 * differs from what was read. The table points at members of FontNameStrings, so one loop serves
 * both names held once and names held in Japanese and English.
 */
#include "formats/NameLengthLimit.h"

namespace {

// A name string the editor writes, with the words the font information
// calls it by.
struct OverlongNameField {
    QString FontNameStrings::*single = nullptr;
    NameStringPair FontNameStrings::*pair = nullptr;
    const char16_t* label;
};

const QString& OverlongFieldText(const FontNameStrings& n, const OverlongNameField& name, bool japanese)
{
    if (name.single)
        return n.*name.single;
    return japanese ? (n.*name.pair).japanese : (n.*name.pair).english;
}

} // namespace

std::optional<OverlongName> FindOverlongNameString(const FontNameStrings& n, const FontNameStrings* asRead)
{
    // The row order decides which of several overlong names is reported. Each row must set exactly
    // one of single and pair, as OverlongFieldText uses pair whenever single is null.
    static const OverlongNameField kNames[] = {
        {nullptr, &FontNameStrings::fullName, u"書体名"},
        {nullptr, &FontNameStrings::copyright, u"著作権"},
        {&FontNameStrings::version, nullptr, u"バージョン"},
        {nullptr, &FontNameStrings::family, u"ファミリーネーム"},
        {&FontNameStrings::subfamily, nullptr, u"サブファミリーネーム"},
        {nullptr, &FontNameStrings::typoFamily, u"拡張ファミリーネーム"},
        {nullptr, &FontNameStrings::typoSubfamily, u"拡張サブファミリーネーム"},
        {nullptr, &FontNameStrings::uniqueId, u"フォント識別文字"},
        {&FontNameStrings::postScriptName, nullptr, u"PostScriptネーム"},
        {nullptr, &FontNameStrings::trademark, u"商標"},
        {nullptr, &FontNameStrings::designer, u"デザイナー"},
        {nullptr, &FontNameStrings::manufacturer, u"製造元"},
    };
    for (const OverlongNameField& name : kNames) {
        for (const bool japanese : {true, false}) {
            // The length counts UTF-16 code units. The comparison is with the same language as
            // read, so a long Japanese name copied into the English field is reported.
            const QString& text = OverlongFieldText(n, name, japanese);
            // A name read from the file is written as read, however long.
            if (text.size() <= kMaxNameStringLength || (asRead && text == OverlongFieldText(*asRead, name, japanese)))
                continue;
            QString label = QString::fromUtf16(name.label);
            if (name.pair)
                label += japanese ? QStringLiteral("[日本語用]") : QStringLiteral("[英語用]");
            return OverlongName{label, text};
        }
    }
    return std::nullopt;
}

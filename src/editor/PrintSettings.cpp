/*
 * Loads, saves and checks the print settings. Load and Save run the same list of names and fields
 * through a Reader or a Writer, so the two cannot drift apart. ValidatePrintSettings works on the
 * values in memory and may complete a half-filled range before judging it.
 */
#include "editor/PrintSettings.h"

#include "platform/Settings.h"

#include <cstdlib>

namespace {

const QString kSection = QString::fromLatin1(kPrintSettingsSection);

// The sixteen stored values in their stored order; one list serves loading
// and saving.
template <class Settings, class Visit>
void visitStoredValues(Settings& s, Visit&& visit)
{
    // Settings is deduced as const for Save and non-const for Load. The names are the stored keys:
    // renaming one orphans the saved value. The preview flag is not listed and so not stored.
    visit("PrintType", s.printType);
    visit("PrintSize", s.printSize);
    visit("PrintFill", s.fill);
    visit("CodeKind", s.codeKind);
    visit("PrintCharKind", s.charKind);
    visit("StaCode", s.staCode);
    visit("EndCode", s.endCode);
    visit("PrintPageKind", s.pageKind);
    visit("StaPage", s.staPage);
    visit("EndPage", s.endPage);
    visit("MarginLeft", s.marginLeft);
    visit("MarginRight", s.marginRight);
    visit("MarginTop", s.marginTop);
    visit("MarginBottom", s.marginBottom);
    visit("PrintFontName", s.printFontName);
    visit("PrintPageNumber", s.printPageNumber);
}

struct Reader {
    void operator()(const char* name, int& value) const
    {
        // When the read reports failure, the field keeps the value it had, so defaults survive a
        // first run.
        int32_t stored = value;
        if (ReadSettingDword(kSection, QString::fromLatin1(name), stored))
            value = stored;
    }
    void operator()(const char* name, bool& value) const
    {
        // Goes through the int overload; any stored number but 0 counts as true.
        int stored = value ? 1 : 0;
        (*this)(name, stored);
        value = stored != 0;
    }
    void operator()(const char* name, QString& value) const { ReadSettingString(kSection, QString::fromLatin1(name), value); }
};

struct Writer {
    void operator()(const char* name, int value) const
    {
        // A negative value is stored as its 32-bit pattern, -1 as 0xFFFFFFFF.
        WriteSettingDword(kSection, QString::fromLatin1(name), uint32_t(value));
    }
    // The conditional yields an int and so picks the overload above; passing the bool itself would
    // recurse.
    void operator()(const char* name, bool value) const { (*this)(name, value ? 1 : 0); }
    void operator()(const char* name, const QString& value) const
    {
        WriteSettingString(kSection, QString::fromLatin1(name), value);
    }
};

// The C library's conversion: leading digits only, 0 when there are none.
long leadingSettingNumber(const QString& text, int base)
{
    const QByteArray bytes = text.toLatin1();
    return std::strtol(bytes.constData(), nullptr, base);
}

// One empty end takes the other's text; false when both are empty.
bool completeRange(QString& first, QString& last)
{
    if (first.isEmpty() && last.isEmpty())
        return false;
    // Fills in place, so "12" with an empty end becomes 12 to 12, a single item.
    if (first.isEmpty())
        first = last;
    else if (last.isEmpty())
        last = first;
    return true;
}

} // namespace

void PrintSettings::Load()
{
    visitStoredValues(*this, Reader{});
}

void PrintSettings::Save() const
{
    visitStoredValues(*this, Writer{});
}

// Returns the first problem found: characters, then pages, then order. A range is checked only
// when its kind is 1, so leftover text under "all" does no harm.
PrintSettingsProblem ValidatePrintSettings(PrintSettings& settings, bool gaijiMode)
{
    if (settings.charKind == 1) {
        if (!completeRange(settings.staCode, settings.endCode))
            return {QStringLiteral("印刷文字範囲を指定してください。"), kPrintFirstCodeControl};
        // Codes compare as hexadecimal numbers, and equal ends pass.
        if (leadingSettingNumber(settings.endCode, 16) < leadingSettingNumber(settings.staCode, 16))
            return {QStringLiteral("印刷範囲 文字 範囲指定の開始コードが終了コードより大きいです。"),
                    kPrintFirstCodeControl};
    }
    if (settings.pageKind == 1) {
        if (!completeRange(settings.staPage, settings.endPage))
            return {QStringLiteral("印刷ページ範囲を指定してください。"), kPrintFirstPageControl};
        const long first = leadingSettingNumber(settings.staPage, 10);
        if (leadingSettingNumber(settings.endPage, 10) < first)
            return {QStringLiteral("印刷範囲 ページ指定の開始番号が終了番号より大きいです。"), kPrintFirstPageControl};
        // The end is already known to be no smaller, so testing the start covers both: 0 to 3
        // fails here, while 5 to 0 fails above.
        if (first <= 0)
            return {QStringLiteral("印刷範囲 ページは0より大きな値を設定してください。"), kPrintFirstPageControl};
    }
    if (gaijiMode && settings.codeKind == PrintSettings::kJisOrder)
        return {QStringLiteral("外字は「JISコード順」に印刷できません。"), kPrintOrderControl};
    return {};
}

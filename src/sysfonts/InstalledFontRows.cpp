/*
 * Works out what a row of the font dialog shows: its texts, its icon, the column widths and the
 * sample strip's family and text. The functions keep no state; the widths also depend on the
 * screen's scaling, and the family lookup is left to CKvListCtrl.
 */
#include "sysfonts/InstalledFontRows.h"

#include "formats/FontNumbers.h"
#include "platform/ScreenDpi.h"
#include "sysfonts/KvListCtrl.h"

QString ShownFaceName(const QString& faceName)
{
    // A cut name is 83 characters long, so cutting one of 81 or 82 would make it longer.
    return faceName.size() > 82 ? faceName.left(80) + QStringLiteral("...") : faceName;
}

QString FileSizeText(int64_t bytes)
{
    // The cast drops the fraction after the half is added: 511 bytes give 0 and 512 give 1.
    // CKvListCtrl sorts sizes by dropping the last three characters, so the " KB" ending must keep
    // its length.
    return FormatGroupedNumber(int(double(bytes) / 1024 + 0.5)) + QStringLiteral(" KB");
}

QString FileTimeText(const QDateTime& modified)
{
    const QDateTime local = modified.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Zero-padded from year to minute, so sorting the texts also sorts the times.
    return QString::asprintf("%04d/%02d/%02d %02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute());
}

int FontIconIndex(const CInstalledFont& font)
{
    // Tested first, so a collection gets 2 even when its outlines are TrueType.
    if (font.fullPath.right(4).compare(QStringLiteral(".ttc"), Qt::CaseInsensitive) == 0)
        return 2;
    return font.outlineKind == 1 ? 1 : 0;
}

int InstalledIconPixels(int viewKind, bool samples, bool tallRows)
{
    // Device-independent pixels: a scaled screen draws them with its own
    // larger images.
    return viewKind == 1 && samples && tallRows ? 32 : 16;
}

bool IsFirstStartWidths(const std::array<uint32_t, 5>& saved)
{
    return std::all_of(saved.begin(), saved.end(), [](uint32_t w) { return w == 0; });
}

std::array<int, 5> InstalledColumnWidths(const std::array<uint32_t, 5>& saved, int listWidth, bool samples)
{
    std::array<int, 5> widths{};
    if (IsFirstStartWidths(saved)) {
        // A list 1000 wide gives 300 and 250 to the first two columns.
        widths = {int(listWidth * 0.3), int(listWidth * 0.25), CScreenDpi::ScaleX(60), CScreenDpi::ScaleX(100), 0};
        if (samples)
            widths[4] = CScreenDpi::ScaleX(310);
        return widths;
    }
    for (size_t i = 0; i < 5; ++i)
        widths[i] = int(saved[i]);
    // A sample column saved at 0, its width while samples are off, would otherwise stay invisible
    // once they are on.
    if (samples && widths[4] < CScreenDpi::ScaleX(10))
        widths[4] = CScreenDpi::ScaleX(310);
    if (!samples)
        widths[4] = 0;
    return widths;
}

QString StripSampleFamily(const QString& faceText, const QString& path, bool includeTrueType)
{
    // Only the batch copy's picker cuts a collection's name at its '&'.
    return CKvListCtrl::SampleFamily(faceText, includeTrueType ? path : QString());
}

QString StripSampleText(bool japanese)
{
    if (japanese)
        return QStringLiteral("abcABC123あいうえおアイウエオ一右雨円王音下火花貝学気九休玉金空月犬見口校左三山子四糸字耳七"
                              "車手十出女小上森人水正生青夕石赤千川先早草足村大男竹中虫町天田土二日入年白八百文木本名目立"
                              "力林六五");
    return QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");
}

/*
 * Computes scroll positions for a change of magnification and translates between zoom values,
 * combo box entries and status texts. Both recentring methods take the old zoom as an argument and
 * the new one from the struct, so the struct must hold the new zoom before they are called; their
 * results pass through ClampScroll.
 */
#include "bitmap/BitmapViewMapping.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 7> kEntryZooms = {400, 300, 200, 100, 50, 33, 25};

// One axis of a recentring: the wanted scroll, pulled back where the canvas ends.
int ClampAxis(int wanted, int total, int client)
{
    if (total < client + wanted)
        wanted = total - client;
    // Comes last because a canvas smaller than the client goes negative above: total 300, client
    // 400 and wanted 20 give -100, then 0.
    return std::max(wanted, 0);
}

} // namespace

QPoint BitmapViewMapping::RecentredScroll(QSize client, QPoint scroll, int oldZoom) const
{
    // The centre goes back to 100 % first: client width 200, scroll 50 and old zoom 100 give 150;
    // zoom 200 then gives 300 - 100 = 200.
    const int cx = (client.width() / 2 + scroll.x()) * 100 / oldZoom;
    const int cy = (client.height() / 2 + scroll.y()) * 100 / oldZoom;
    return ClampScroll(client, {zoom * cx / 100 - client.width() / 2, zoom * cy / 100 - client.height() / 2});
}

QPoint BitmapViewMapping::ClickCentredScroll(QSize client, QPoint scroll, QPoint click, int oldZoom) const
{
    return ClampScroll(client, {(scroll.x() + click.x()) * zoom / oldZoom - client.width() / 2,
                                (scroll.y() + click.y()) * zoom / oldZoom - client.height() / 2});
}

QPoint BitmapViewMapping::ClampScroll(QSize client, QPoint scroll) const
{
    const QSize total = ScrollSize();
    return {ClampAxis(scroll.x(), total.width(), client.width()),
            ClampAxis(scroll.y(), total.height(), client.height())};
}

int ZoomOfEntry(int entry)
{
    return entry >= 0 && entry < int(kEntryZooms.size()) ? kEntryZooms[size_t(entry)] : -1;
}

int EntryOfZoom(int zoom)
{
    const auto found = std::find(kEntryZooms.begin(), kEntryZooms.end(), zoom);
    return found == kEntryZooms.end() ? -1 : int(found - kEntryZooms.begin());
}

int NextZoomInCycle(int zoom, bool forward)
{
    const int entry = EntryOfZoom(zoom);
    if (entry < 0)
        return zoom;
    // The entries run from 400 down to 25: forward is one entry up, wrapping.
    const int count = int(kEntryZooms.size());
    // Adding count - 1 avoids a negative remainder: forward from 400, entry 0, gives entry 6,
    // which is 25.
    return kEntryZooms[size_t(forward ? (entry + count - 1) % count : (entry + 1) % count)];
}

std::pair<QString, QString> StatusPositionTexts(const BitmapViewMapping& mapping, QPoint pixel)
{
    if (!mapping.InImage(pixel))
        return {};
    return {QStringLiteral("X=%1").arg(pixel.x()), QStringLiteral("Y=%1").arg(pixel.y())};
}

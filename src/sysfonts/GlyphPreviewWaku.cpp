/*
 * Turns preview frames into records and back, and works out where their characters are drawn. A
 * record is a common base part followed by a part for the frame's kind, and saving and loading
 * must go through the same fields in the same order. Layout asks the metrics source for
 * measurements, converts them to pixels and returns pen positions in page coordinates. The
 * one-character frame takes its width and height from that result, while the several-characters
 * frame keeps its rectangle and leaves out entries that do not fit. Position, margin and font
 * fields must therefore be set before Layout is called.
 */
#include "sysfonts/GlyphPreviewWaku.h"

#include "platform/ClampedInt.h"
#include "platform/ScreenDpi.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint16_t kRecordVersion = 1;
constexpr uint16_t kPartVersion = 1;
// The face name's length is one byte: longer names are the only ones cut.
constexpr qsizetype kMaxFaceNameUnits = 255;

// Ten-thousandths of an inch to pixels, halves away from zero.
int ToPixels(int value, int dpi)
{
    // For example, 1250 at 96 dpi is 1250 * 96 / 10000 = 12 pixels.
    return MulDiv(value, dpi, 10000);
}

// Version of a kind part: 0 is broken, anything newer than ours unreadable.
int CheckPartVersion(PreviewRecordReader& in)
{
    uint16_t version = 0;
    if (!in.u16(version))
        return kPreviewShortRead;
    if (version == 0)
        return kPreviewUnsupportedVersion;
    // Newer is kept apart from broken because LoadLayoutFile still takes the frames read before a
    // newer part.
    return version > kPartVersion ? kPreviewNewerVersion : kPreviewReadOk;
}

bool IsLineControl(uint32_t code)
{
    // Code 0, a glyph drawn by number, counts here as well, so ReferenceEntry passes over such
    // entries while it looks for a character to measure.
    return code == 0 || code == 9 || code == 10 || code == 13;
}

} // namespace

uint8_t CharSetFromFontKind(int fontKind)
{
    // The kinds that give 128 are the ones IsJapaneseFontKind accepts; the two lists have to be
    // changed together.
    switch (fontKind) {
    case 1:
        return 0;
    case 2:
        return 2;
    case 0:
    case 3:
    case 4:
    case 5:
        return 128;
    default:
        return 1;
    }
}

bool IsJapaneseFontKind(int fontKind)
{
    return fontKind == 0 || (fontKind >= 3 && fontKind <= 5);
}

void CGlyphPreviewWaku::SetEditedFont(const QString& face, int fontKind)
{
    m_strFaceName = face;
    // The record stores the kind in one byte, so only values from 0 to 255 are kept unchanged.
    m_nFontKind = static_cast<uint8_t>(fontKind);
    m_nCharSet = CharSetFromFontKind(fontKind);
}

QRect CGlyphPreviewWaku::Rect() const
{
    // QRect's corner constructor takes an inclusive bottom-right point, hence the - 1: x 10 and
    // width 100 give a right edge of 109. The sum is made in 64 bits so that it saturates instead
    // of overflowing.
    return QRect(QPoint(m_nX, m_nY),
                 QPoint(ClampToInt(int64_t(m_nX) + m_nWidth - 1), ClampToInt(int64_t(m_nY) + m_nHeight - 1)));
}

QRect CGlyphPreviewWaku::HandleRect(int handle) const
{
    const int x = m_nX, y = m_nY, w = m_nWidth, h = m_nHeight;
    // Each box is 8 pixels wide and shares one pixel column with the frame's edge. With x 100 and
    // w 50, the left box covers 93 to 100, the right one 149 to 156, and the middle one 121 to
    // 128.
    const int left = x - 7, right = x + w - 1, midX = x + w / 2 - 4;
    const int top = y - 7, bottom = y + h - 1, midY = y + h / 2 - 4;
    auto box = [](int l, int t) { return QRect(l, t, 8, 8); };
    switch (handle) {
    case 1: return box(left, top);
    case 2: return box(midX, top);
    case 3: return box(right, top);
    case 4: return box(right, midY);
    case 5: return box(right, bottom);
    case 6: return box(midX, bottom);
    case 7: return box(left, bottom);
    case 8: return box(left, midY);
    default: return QRect();
    }
}

void CGlyphPreviewWaku::Save(PreviewRecordWriter& out) const
{
    SaveBase(out);
}

int CGlyphPreviewWaku::Load(PreviewRecordReader& in)
{
    return LoadBase(in);
}

void CGlyphPreviewWaku::SaveBase(PreviewRecordWriter& out) const
{
    out.u16(kRecordVersion);
    out.u16(static_cast<uint16_t>(m_nKind));
    // LoadBase reads these back by position as unsigned values, so the order is fixed and only 0
    // to 65535 survives a round trip.
    for (int value : {m_nX, m_nY, m_nWidth, m_nHeight, m_nMargin})
        out.u16(static_cast<uint16_t>(value));
    out.u8(m_bVertical ? 1 : 0);
    out.u8(m_bOtherFont ? 1 : 0);
    out.u8(m_nCharSet);
    out.u8(m_nFontKind);
    // The name is cut before its length is written, so the count matches the units that follow.
    // The count is in UTF-16 units, not characters.
    const QString face = m_strFaceName.left(kMaxFaceNameUnits);
    out.u8(static_cast<uint8_t>(face.size()));
    for (QChar unit : face)
        out.u16(unit.unicode());
}

// Fields are assigned as they are read, so a failure leaves the frame partly filled and it must
// not be used.
int CGlyphPreviewWaku::LoadBase(PreviewRecordReader& in)
{
    uint16_t version = 0;
    if (!in.u16(version))
        return kPreviewShortRead;
    // Unlike the kind part, the base part has no separate result for a newer version: anything but
    // the current number is unsupported.
    if (version != kRecordVersion)
        return kPreviewUnsupportedVersion;
    uint16_t fields[6] = {};
    for (uint16_t& field : fields) {
        if (!in.u16(field))
            return kPreviewShortRead;
    }
    // The stored kind repeats the entry's; the class decides what the frame is.
    m_nX = fields[1];
    m_nY = fields[2];
    m_nWidth = fields[3];
    m_nHeight = fields[4];
    m_nMargin = fields[5];
    // In the order SaveBase writes them: vertical, other font, character set, font kind, and last
    // the length of the face name.
    uint8_t flags[5] = {};
    for (uint8_t& flag : flags) {
        if (!in.u8(flag))
            return kPreviewShortRead;
    }
    m_bVertical = flags[0] != 0;
    m_bOtherFont = flags[1] != 0;
    m_nCharSet = flags[2];
    m_nFontKind = flags[3];
    m_strFaceName.clear();
    for (int i = 0; i < flags[4]; ++i) {
        uint16_t unit = 0;
        if (!in.u16(unit))
            return kPreviewShortRead;
        m_strFaceName.append(QChar(unit));
    }
    return kPreviewReadOk;
}

// ---- One character at several sizes ----

std::vector<uint16_t> CPreview1CodeMultiSizeWaku::DefaultSizes()
{
    return {10, 12, 14, 17, 20, 24, 28, 36, 48, 72, 96, 128};
}

void CPreview1CodeMultiSizeWaku::SetCurrentChar(uint32_t code, uint32_t selector, uint16_t glyph)
{
    m_nCode = code;
    m_nSelector = selector;
    m_nGlyph = glyph;
}

std::unique_ptr<CGlyphPreviewWaku> CPreview1CodeMultiSizeWaku::Clone() const
{
    // The copy constructor takes over every field, including m_bSelected, so a clone of a selected
    // frame is selected too.
    return std::make_unique<CPreview1CodeMultiSizeWaku>(*this);
}

void CPreview1CodeMultiSizeWaku::Save(PreviewRecordWriter& out) const
{
    SaveBase(out);
    out.u16(kPartVersion);
    out.u32(static_cast<uint32_t>(m_arrSizes.size()));
    for (uint16_t size : m_arrSizes)
        out.u16(size);
    out.u8(m_bFixedChar ? 1 : 0);
    out.u32(m_nCode);
    out.u32(m_nSelector);
    out.u16(m_nGlyph);
}

int CPreview1CodeMultiSizeWaku::Load(PreviewRecordReader& in)
{
    // kPreviewReadOk is 0, so the branch is taken only on failure and passes the result on
    // unchanged.
    if (const int base = LoadBase(in))
        return base;
    if (const int part = CheckPartVersion(in))
        return part;
    uint32_t count = 0;
    if (!in.u32(count))
        return kPreviewShortRead;
    m_arrSizes.clear();
    // The list grows one size at a time and nothing is reserved from the count, so a count larger
    // than the record ends as a short read, not as a huge allocation.
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t size = 0;
        if (!in.u16(size))
            return kPreviewShortRead;
        m_arrSizes.push_back(size);
    }
    uint8_t fixed = 0;
    if (!in.u8(fixed) || !in.u32(m_nCode) || !in.u32(m_nSelector) || !in.u16(m_nGlyph))
        return kPreviewShortRead;
    m_bFixedChar = fixed != 0;
    // A single size above the limit refuses the whole frame: sizes 12 and 1000 give
    // kPreviewSizeTooLarge, and LoadPreviewFrame then discards the frame.
    const bool tooLarge =
        std::any_of(m_arrSizes.begin(), m_arrSizes.end(), [](uint16_t size) { return size > kMaxPointSize; });
    return tooLarge ? kPreviewSizeTooLarge : kPreviewReadOk;
}

std::vector<PlacedPreviewChar> CPreview1CodeMultiSizeWaku::Layout(const PreviewMetricsSource& metrics,
                                                                  const PreviewResolution& dpi)
{
    std::vector<PlacedPreviewChar> placed;
    // max_element below needs at least one size. The frame keeps its old width and height in this
    // case.
    if (m_arrSizes.empty())
        return placed;
    const GlyphPreviewChar ch = Char();
    const int largest = *std::max_element(m_arrSizes.begin(), m_arrSizes.end());
    // The largest size is measured first because it fixes what the others share: the baseline of a
    // horizontal frame or the column width of a vertical one.
    const PreviewCharMetrics big = metrics.Metrics(m_strFaceName, m_bVertical, m_nCharSet, ch, largest);
    const int crossDpi = m_bVertical ? dpi.dpiX : dpi.dpiY;
    const int alongDpi = m_bVertical ? dpi.dpiY : dpi.dpiX;
    const int columnWidth = std::min(ToPixels(big.cross, crossDpi), kMaxFrameSize);
    // A layout file may hold any number of sizes and a font any advance:
    // the frame stops growing at its largest size, and the sizes that would
    // start beyond it are not placed.
    const int64_t startX = int64_t(m_nX) + m_nMargin;
    // Horizontal samples all sit on the baseline of the largest size, so the start is lowered by
    // its ascent; vertical pens start at the top of the cell.
    const int64_t startY = int64_t(m_nY) + m_nMargin + (m_bVertical ? 0 : ToPixels(big.ascent, dpi.dpiY));
    int64_t length = 0;
    for (uint16_t size : m_arrSizes) {
        if (length >= kMaxFrameSize)
            break;
        const PreviewCharMetrics m = metrics.Metrics(m_strFaceName, m_bVertical, m_nCharSet, ch, size);
        const int step = ToPixels(m.advance, alongDpi);
        QPoint pen(ClampToInt(startX + (m_bVertical ? 0 : length)), ClampToInt(startY + (m_bVertical ? length : 0)));
        if (m_bVertical) {
            // Narrower columns are centred in the widest.
            const double narrower = (double(big.cross) - m.cross) * static_cast<double>(dpi.dpiX) / 10000.0;
            // The pen is the column's right edge. If the widest column is 10000 and this one 5000,
            // at 96 dpi columnWidth is 96 and narrower is 48, so the pen lies at 96 - 24 = 72 and
            // the 48-pixel cell covers 24 to 72.
            pen.setX(ClampToInt(startX + columnWidth - int64_t(RoundToInt(narrower * 0.5))));
        }
        placed.push_back({ch, size, pen, step, ToPixels(m.cross, crossDpi), ToPixels(m.ascent, dpi.dpiY)});
        length += step;
    }
    // The frame is resized here, so Rect and HandleRect match the samples only after Layout. Steps
    // of 10, 12 and 14 with a margin of 4 make a horizontal frame 2 * 4 + 36 = 44 wide.
    const int across = int(std::min<int64_t>(int64_t(columnWidth) + 2 * int64_t(m_nMargin), kMaxFrameSize));
    const int along = int(std::min<int64_t>(2 * int64_t(m_nMargin) + length, kMaxFrameSize));
    m_nWidth = m_bVertical ? across : along;
    m_nHeight = m_bVertical ? along : across;
    return placed;
}

// ---- Several characters at one size ----

std::unique_ptr<CGlyphPreviewWaku> CPreview1SizeMultiCodeWaku::Clone() const
{
    return std::make_unique<CPreview1SizeMultiCodeWaku>(*this);
}

void CPreview1SizeMultiCodeWaku::Save(PreviewRecordWriter& out) const
{
    SaveWithChars(out, true);
}

void CPreview1SizeMultiCodeWaku::SaveWithChars(PreviewRecordWriter& out, bool withChars) const
{
    SaveBase(out);
    out.u16(kPartVersion);
    out.u16(m_nSize);
    out.u8(m_bInsertAtHead ? 1 : 0);
    out.u8(m_bFixedChars ? 1 : 0);
    // Without characters the count is 0 and the record still loads as a valid frame with an empty
    // list. The upper bound keeps the 16-bit count equal to the number of entries written.
    const size_t count = withChars ? std::min(m_arrChars.size(), kMaxChars) : 0;
    out.u16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        out.u32(m_arrChars[i].nCode);
        out.u32(m_arrChars[i].nSelector);
        out.u16(m_arrChars[i].nGlyph);
    }
}

int CPreview1SizeMultiCodeWaku::Load(PreviewRecordReader& in)
{
    if (const int base = LoadBase(in))
        return base;
    if (const int part = CheckPartVersion(in))
        return part;
    uint8_t head = 0, fixed = 0;
    uint16_t count = 0;
    // The flags go through local bytes because the record stores them as numbers, and any value
    // but 0 means true.
    if (!in.u16(m_nSize) || !in.u8(head) || !in.u8(fixed) || !in.u16(count))
        return kPreviewShortRead;
    m_bInsertAtHead = head != 0;
    m_bFixedChars = fixed != 0;
    m_arrChars.clear();
    for (int i = 0; i < count; ++i) {
        GlyphPreviewChar ch;
        if (!in.u32(ch.nCode) || !in.u32(ch.nSelector) || !in.u16(ch.nGlyph))
            return kPreviewShortRead;
        m_arrChars.push_back(ch);
    }
    return m_nSize > kMaxPointSize ? kPreviewSizeTooLarge : kPreviewReadOk;
}

// Keeps the list free of a second copy of the added character, with the newest at the head or the
// tail. Adding B to A, B, C gives B, A, C when inserting at the head and A, C, B otherwise. The
// oldest entry is dropped only when the list is full and no equal entry was removed.
void CPreview1SizeMultiCodeWaku::AddCurrentChar(uint32_t code, uint32_t selector, uint16_t glyph)
{
    const GlyphPreviewChar ch{code, selector, glyph};
    if (m_bInsertAtHead) {
        auto same = std::find(m_arrChars.begin(), m_arrChars.end(), ch);
        if (same != m_arrChars.end())
            m_arrChars.erase(same);
        else if (m_arrChars.size() >= kMaxChars)
            m_arrChars.pop_back(); // the oldest is at the back
        m_arrChars.insert(m_arrChars.begin(), ch);
        return;
    }
    // The search runs from the back, and a reverse iterator's base() points one past its element;
    // stepping on with next first makes base() name the entry to erase.
    auto same = std::find(m_arrChars.rbegin(), m_arrChars.rend(), ch);
    if (same != m_arrChars.rend())
        m_arrChars.erase(std::next(same).base());
    else if (m_arrChars.size() >= kMaxChars)
        m_arrChars.erase(m_arrChars.begin()); // the oldest is at the front
    m_arrChars.push_back(ch);
}

// Picks the entry whose metrics set the line pitch: the first one that is not a line control,
// looking from the newest end, or from the start for a fixed list. If all are controls, the last
// one tried is used. The list must not be empty, or n - 1 would wrap around.
size_t CPreview1SizeMultiCodeWaku::ReferenceEntry() const
{
    const bool forward = m_bInsertAtHead || m_bFixedChars;
    const size_t n = m_arrChars.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = forward ? k : n - 1 - k;
        if (!IsLineControl(m_arrChars[i].nCode))
            return i;
    }
    return forward ? n - 1 : 0;
}

// Walks from the end that has to stay in view and stops when the lines run out. Five characters of
// advance 10, a line length of 20 and two lines, walked from the back, fill the lines with entries
// 4, 3 and 2, 1; entry 0 would need a third line, so the range is 1 to 5.
CPreview1SizeMultiCodeWaku::VisibleRange CPreview1SizeMultiCodeWaku::ChooseVisible(const std::vector<int>& advances,
                                                                                   int lines, int lineLength) const
{
    const bool forward = m_bInsertAtHead || m_bFixedChars;
    const size_t n = m_arrChars.size();
    int line = 0;
    int64_t used = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = forward ? k : n - 1 - k;
        // The k != 0 test keeps a first character wider than the line from being pushed to a line
        // of its own.
        if ((k != 0 && used + advances[i] > lineLength) || m_arrChars[i].nCode == 10) {
            ++line;
            used = 0;
        }
        if (line >= lines)
            return forward ? VisibleRange{0, i} : VisibleRange{i + 1, n};
        used += advances[i];
    }
    return {0, n};
}

std::vector<PlacedPreviewChar> CPreview1SizeMultiCodeWaku::Layout(const PreviewMetricsSource& metrics,
                                                                  const PreviewResolution& dpi)
{
    std::vector<PlacedPreviewChar> placed;
    if (m_arrChars.empty())
        return placed;
    const int crossDpi = m_bVertical ? dpi.dpiX : dpi.dpiY;
    const int alongDpi = m_bVertical ? dpi.dpiY : dpi.dpiX;
    const PreviewCharMetrics reference =
        metrics.Metrics(m_strFaceName, m_bVertical, m_nCharSet, m_arrChars[ReferenceEntry()], m_nSize);
    // A font without height metrics would give a pitch of 0: lines then touch.
    const int pitch = std::max(1, ToPixels(reference.cross, crossDpi));
    const int ascent = ToPixels(reference.ascent, dpi.dpiY);
    const int crossSize = m_bVertical ? m_nWidth : m_nHeight;
    // At least one line is laid out even if the frame is smaller than its margins. A height of 108
    // with a margin of 4 and a pitch of 25 gives 100 / 25 = 4 lines.
    const int lines = std::max(1, (crossSize - 2 * m_nMargin) / pitch);
    const int lineLength = (m_bVertical ? m_nHeight : m_nWidth) - 2 * m_nMargin;

    // Every entry is measured once, and both ChooseVisible and the placing loop use these values,
    // so they wrap by the same advances.
    std::vector<PreviewCharMetrics> each;
    std::vector<int> advances;
    each.reserve(m_arrChars.size());
    advances.reserve(m_arrChars.size());
    for (const GlyphPreviewChar& ch : m_arrChars) {
        each.push_back(metrics.Metrics(m_strFaceName, m_bVertical, m_nCharSet, ch, m_nSize));
        advances.push_back(ToPixels(each.back().advance, alongDpi));
    }
    const VisibleRange visible = ChooseVisible(advances, lines, lineLength);

    // Vertical text begins at the right edge and its columns run leftwards, which is why across is
    // reduced for it below. Horizontal text begins on the first line's baseline.
    const QPoint start = m_bVertical ? QPoint(m_nX + m_nWidth - m_nMargin, m_nY + m_nMargin)
                                     : QPoint(m_nX + m_nMargin, ClampToInt(int64_t(m_nY) + ascent + m_nMargin));
    // Advances come from the font at any size: the pen moves in 64 bits and
    // saturates at the int range.
    int64_t across = 0;
    int64_t used = 0;
    for (size_t i = visible.first; i < visible.end; ++i) {
        // An entry with code 10 starts the new line and is then placed on it like any other, so
        // the painter receives it as well.
        if ((used != 0 && used + advances[i] > lineLength) || m_arrChars[i].nCode == 10) {
            across += m_bVertical ? -int64_t(pitch) : int64_t(pitch);
            used = 0;
        }
        const QPoint pen = m_bVertical ? QPoint(ClampedSum(start.x(), across), ClampedSum(start.y(), used))
                                       : QPoint(ClampedSum(start.x(), used), ClampedSum(start.y(), across));
        placed.push_back({m_arrChars[i], m_nSize, pen, advances[i], ToPixels(each[i].cross, crossDpi),
                          ToPixels(each[i].ascent, dpi.dpiY)});
        used += advances[i];
    }
    return placed;
}

std::unique_ptr<CGlyphPreviewWaku> LoadPreviewFrame(uint16_t kind, PreviewRecordReader& in, int& result)
{
    std::unique_ptr<CGlyphPreviewWaku> frame;
    if (kind == 1)
        frame = std::make_unique<CPreview1CodeMultiSizeWaku>();
    else if (kind == 2)
        frame = std::make_unique<CPreview1SizeMultiCodeWaku>();
    result = kPreviewReadOk;
    // For an unknown kind nothing has been read from the record and the result is still OK, so a
    // caller must test the pointer as well as the result, and must move past the record itself.
    if (!frame)
        return nullptr;
    result = frame->Load(in);
    if (result != kPreviewReadOk)
        return nullptr;
    return frame;
}

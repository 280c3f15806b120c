/*
 * Generates the row starts of the two multi-byte code tables by arithmetic and keeps the named
 * ranges as constant arrays. The builders return a new list in ascending order, single-byte rows
 * first. The name functions return spans over the arrays, which copy nothing and stay valid as
 * long as the program runs. FindCodeRange searches such a span and relies on its first codes
 * ascending, so new entries must go in at their place by code.
 */
#include "chartable/CharTableRanges.h"

namespace {

void AppendSingleByteRows(std::vector<uint16_t>& rows)
{
    // The counter has to be wider than a byte: after 0xF0 it reaches 0x100 and ends the loop,
    // where a byte would wrap to 0.
    for (uint16_t first = 0x20; first <= 0xF0; first += 0x10)
        rows.push_back(first);
}

// Both leads are included. Lead 0x81 gives 0x8140, 0x8150 and so on to 0x81F0, twelve rows. Whole
// rows are made, so they also cover trail values that Shift-JIS does not use, such as 0x7F.
void AppendLeadRows(std::vector<uint16_t>& rows, unsigned firstLead, unsigned lastLead)
{
    for (unsigned lead = firstLead; lead <= lastLead; ++lead)
        for (unsigned trail = 0x40; trail <= 0xF0; trail += 0x10)
            rows.push_back(uint16_t(lead * 256 + trail));
}

const CodeRangeName kSjis[] = {
    {"半角英数", 0x20}, {"記号", 0x8140}, {"英数字", 0x824F}, {"ひらがな", 0x829F}, {"カタカナ", 0x8340},
    {"ギリシャ文字", 0x839F}, {"ロシア文字", 0x8440}, {"罫線素片", 0x849F},
    {"囲み英数字/ローマ数字", 0x8740}, {"単位記号", 0x875F}, {"省略文字/囲み文字/年号", 0x876F},
    {"数学記号", 0x8790}, {"漢字 1", 0x889F}, {"漢字 2", 0x989F}, {"漢字 3", 0xED40},
};

// The third kanji range is split in two here, because the private-use area at 0xF040 lies between
// its parts at 0xED40 and 0xFA40.
const CodeRangeName kSjisPrivateUse[] = {
    {"半角英数", 0x20}, {"記号", 0x8140}, {"英数字", 0x824F}, {"ひらがな", 0x829F}, {"カタカナ", 0x8340},
    {"ギリシャ文字", 0x839F}, {"ロシア文字", 0x8440}, {"罫線素片", 0x849F},
    {"囲み英数字/ローマ数字", 0x8740}, {"単位記号", 0x875F}, {"省略文字/囲み文字/年号", 0x876F},
    {"数学記号", 0x8790}, {"漢字 1", 0x889F}, {"漢字 2", 0x989F}, {"漢字 3（前半）", 0xED40},
    {"私用領域", 0xF040}, {"漢字 3（後半）", 0xFA40},
};

// Has the labels of kSjis in the same order, so a row number means the same range in both.
const CodeRangeName kJis[] = {
    {"半角英数", 0x20}, {"記号", 0x2121}, {"英数字", 0x2330}, {"ひらがな", 0x2421}, {"カタカナ", 0x2521},
    {"ギリシャ文字", 0x2621}, {"ロシア文字", 0x2721}, {"罫線素片", 0x2821},
    {"囲み英数字/ローマ数字", 0x2D21}, {"単位記号", 0x2D40}, {"省略文字/囲み文字/年号", 0x2D50},
    {"数学記号", 0x2D70}, {"漢字 1", 0x3021}, {"漢字 2", 0x5021}, {"漢字 3", 0x7921},
};

// The last row is only offered when the font uses a supplementary plane.
const CodeRangeName kUnicode[] = {
    {"基本ラテン", 0x0000}, {"ラテン - 1 補助", 0x0080}, {"ラテン拡張 A", 0x0100}, {"ラテン拡張 B", 0x0180},
    {"IPA 拡張", 0x0250}, {"スペース調整文字", 0x02B0}, {"結合分音記号", 0x0300}, {"ギリシャ", 0x0370},
    {"キリル", 0x0400}, {"アルメニア", 0x0530}, {"ヘブライ", 0x0590}, {"アラビア", 0x0600},
    {"デバナガリ", 0x0900}, {"ベンガル", 0x0980}, {"グルムキー", 0x0A00}, {"グジャラート", 0x0A80},
    {"オリヤー", 0x0B00}, {"タミール", 0x0B80}, {"テルグ", 0x0C00}, {"カナラ", 0x0C80},
    {"マラヤラム", 0x0D00}, {"タイ", 0x0E00}, {"ラオス", 0x0E80}, {"チベット", 0x0F00},
    {"グルジア", 0x10A0}, {"ハングル字母", 0x1100}, {"ラテン拡張追加", 0x1E00}, {"ギリシャ拡張", 0x1F00},
    {"一般句読点", 0x2000}, {"上付き/下付きの文字", 0x2070}, {"通貨記号", 0x20A0},
    {"記号用結合分音記号", 0x20D0}, {"文字様記号", 0x2100}, {"数字の形", 0x2150}, {"矢印", 0x2190},
    {"数学記号", 0x2200}, {"その他の技術用記号", 0x2300}, {"制御機能用記号", 0x2400}, {"OCR", 0x2440},
    {"囲み英数字", 0x2460}, {"罫線素片", 0x2500}, {"ブロック要素", 0x2580}, {"幾何学模様", 0x25A0},
    {"その他の記号", 0x2600}, {"装飾記号", 0x2700}, {"CJK 用の記号および分音記号", 0x3000},
    {"ひらがな", 0x3040}, {"カタカナ", 0x30A0}, {"注音字母", 0x3100}, {"ハングル互換用字母", 0x3130},
    {"漢文", 0x3190}, {"囲み CJK 文字/月", 0x3200}, {"CJK 互換文字", 0x3300}, {"CJK 統合漢字", 0x4E00},
    {"ハングル", 0xAC00}, {"私用領域", 0xE000}, {"CJK 互換漢字", 0xF900}, {"アルファベット表示形", 0xFB00},
    {"アラビア表示形 A", 0xFB50}, {"統合半角記号", 0xFE20}, {"CJK 互換形", 0xFE30}, {"小字形", 0xFE50},
    {"アラビア表示形 B", 0xFE70}, {"半角形/全角形", 0xFF00}, {"特殊文字", 0xFFF0},
    {"CJK 統合漢字拡張 B", 0x20000},
};

} // namespace

std::vector<uint16_t> BuildSjisRowStarts(bool withPrivateUse)
{
    std::vector<uint16_t> rows;
    // The larger count, 14 + 12 * 59 leads, so the list does not grow again in either case.
    rows.reserve(722);
    AppendSingleByteRows(rows);
    AppendLeadRows(rows, 0x81, 0x9F);
    AppendLeadRows(rows, 0xE0, 0xEE);
    // Added between the other leads and not at the end, which keeps the rows in ascending order.
    if (withPrivateUse)
        AppendLeadRows(rows, 0xF0, 0xF9);
    AppendLeadRows(rows, 0xFA, 0xFC);
    return rows;
}

std::vector<uint16_t> BuildJisRowStarts()
{
    std::vector<uint16_t> rows;
    rows.reserve(578);
    AppendSingleByteRows(rows);
    // First byte 0x21 gives rows 0x2120 to 0x2170. Each starts on a multiple of 16, so the first
    // row begins one place before the first JIS code, 0x2121.
    for (unsigned first = 0x21; first <= 0x7E; ++first)
        for (unsigned second = 0x20; second <= 0x70; second += 0x10)
            rows.push_back(uint16_t(first * 256 + second));
    return rows;
}

std::span<const CodeRangeName> SjisRangeNames(bool withPrivateUse)
{
    if (withPrivateUse)
        return kSjisPrivateUse;
    return kSjis;
}

std::span<const CodeRangeName> JisRangeNames()
{
    return kJis;
}

std::span<const CodeRangeName> UnicodeRangeNames(bool withPlanes)
{
    const std::span<const CodeRangeName> all(kUnicode);
    // Drops the last entry, so the supplementary-plane range must stay at the end of kUnicode.
    return withPlanes ? all : all.first(all.size() - 1);
}

// In the JIS names 0x2450 lies between 0x2421 and 0x2521 and gives row 3. An empty span gives -1.
int FindCodeRange(std::span<const CodeRangeName> ranges, uint32_t code)
{
    if (ranges.empty())
        return -1;
    // The last range has no upper end and is left to the return below. A code under the first
    // range also ends up there: 0x10 in the Shift-JIS names gives the last row.
    for (size_t i = 0; i + 1 < ranges.size(); ++i)
        if (ranges[i].first <= code && code < ranges[i + 1].first)
            return int(i);
    return int(ranges.size()) - 1;
}

/*
 * Turns a glyph outline into the text of a glyph CSV file and back. Writing formats the whole
 * outline in memory and hands it to the open file in one call. Reading goes from bytes to decoded
 * text to lines; `ScanRow` makes three numbers of a line, and `ContourGrammar` makes flagged
 * points of them, keeping its state from row to row. The points gather in a separate parse result
 * and reach the caller's outline only when the last row has passed. The path functions at the end
 * open the file and pass on or show what went wrong.
 */
#include "exchange/KVLCSVFile.h"

#include "platform/Cp932.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"
#include "platform/UserText.h"
#include "platform/UserTextRowReport.h"

#include <QStringList>

#include <algorithm>

namespace {

using namespace PointFlag;

const char* const kAdvanceLabel = "文字幅";
const char* const kHeaderLine = "\"種別\",\"X\",\"Y\"";
const char* const kGrammarError = "%1番目のflagデータが間違っています。";
const char* const kRangeError = "%1番目の座標が範囲外です。";

// Beyond any coordinate or width, so that a long run of digits still reads
// as out of range rather than wrapping.
constexpr int64_t kSaturation = int64_t(1) << 40;

// A decimal number as "%d" reads it: blanks skipped, an optional sign, at
// least one digit.
bool ScanInt(const QString& text, qsizetype& pos, int64_t& value)
{
    // The scan moves a copy, so a failure leaves both `pos` and `value` as they were; `ScanRow`
    // relies on this for its zero fields.
    qsizetype at = pos;
    while (at < text.size() && text[at].isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    const qsizetype digitsFrom = at;
    int64_t number = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        // The cut is made at each digit, so the product never exceeds ten times 2^40 plus 9, which
        // fits 64 bits easily. A number of thirty digits ends as 2^40 and fails the range check
        // later.
        number = std::min(kSaturation, number * 10 + (text[at].unicode() - u'0'));
        ++at;
    }
    // A sign with no digit after it is no number: "-" fails, while "-7" gives -7.
    if (at == digitsFrom)
        return false;
    value = negative ? -number : number;
    pos = at;
    return true;
}

struct CsvRow {
    int64_t kind = 0;
    int64_t x = 0;
    int64_t y = 0;
};

// "%d,%d,%d": fields after the first missing one stay 0.
CsvRow ScanRow(const QString& line)
{
    CsvRow row;
    int64_t* fields[] = {&row.kind, &row.x, &row.y};
    qsizetype pos = 0;
    // The loop stops at the first field that fails and ignores what follows the third. "3,-20"
    // gives kind 3, x -20, y 0; "2,,5" stops at the empty x, so y stays 0 too.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= line.size() || line[pos] != u',')
                break;
            ++pos;
        }
        if (!ScanInt(line, pos, *fields[i]))
            break;
    }
    return row;
}

bool FitsCoordinate(int64_t v)
{
    return v >= INT16_MIN && v <= INT16_MAX;
}

// The rows' contour grammar: a contour starts with kind 1, control points
// (kind 3) come in pairs, and a new contour needs three points in the last.
class ContourGrammar {
public:
    // False when the row breaks the grammar.
    bool Take(const CsvRow& row, std::vector<CGlyphPoint>& points)
    {
        switch (m_state) {
        case State::BeforeFirst:
            if (row.kind != 1)
                return false;
            Start(row, points);
            m_state = State::InContour;
            return true;
        case State::InContour:
            if (row.kind == 1) {
                // Counts only the current contour's points. Rows of kinds 1, 2, 1 fail at the
                // third row, because the first contour has just two points; 1, 2, 2, 1 passes.
                if (points.size() - m_start < 3)
                    return false;
                // The end flag must be set before `Start` appends, as `back()` is still the old
                // contour's last point here.
                points.back().flags |= ContourEnd;
                Start(row, points);
                return true;
            }
            if (row.kind == 2) {
                points.emplace_back(int(row.x), int(row.y), OnCurve);
                return true;
            }
            if (row.kind == 3) {
                points.emplace_back(int(row.x), int(row.y), 0);
                // From here only another kind 3 row is accepted, so a pair cannot be broken by an
                // on-curve point or a new contour.
                m_state = State::SecondControl;
                return true;
            }
            return false;
        case State::SecondControl:
            if (row.kind != 3)
                return false;
            points.emplace_back(int(row.x), int(row.y), 0);
            m_state = State::InContour;
            return true;
        }
        return false;
    }

    // The last contour goes when it is too short or ends on a lone control point.
    void Settle(std::vector<CGlyphPoint>& points) const
    {
        if (points.empty())
            return;
        const size_t count = points.size() - m_start;
        const bool loneControl = count >= 2 && !points.back().IsOnCurve() && points[points.size() - 2].IsOnCurve();
        // Cutting back to `m_start` leaves the earlier contours whole. If the dropped contour was
        // the only one, no points remain, and the text still counts as read.
        if (count < 3 || loneControl)
            points.resize(m_start);
        // Closes the last contour, which no following kind 1 row has closed. After a cut, the last
        // point belongs to the contour before and already has the flag.
        if (!points.empty())
            points.back().flags |= ContourEnd;
    }

private:
    enum class State { BeforeFirst, InContour, SecondControl };

    void Start(const CsvRow& row, std::vector<CGlyphPoint>& points)
    {
        m_start = points.size();
        points.emplace_back(int(row.x), int(row.y), OnCurveContourStart);
    }

    State m_state = State::BeforeFirst;
    // Index in the shared point list of the current contour's first point; the list also holds the
    // contours before it.
    size_t m_start = 0;
};

QStringList SplitLines(const QString& text)
{
    QStringList lines = SplitUserTextLines(text);
    // Blanks go everywhere in a line; other white space stays.
    for (QString& line : lines)
        line.remove(u' ');
    return lines;
}

bool StartsWithDigit(const QString& line)
{
    return !line.isEmpty() && line[0] >= u'0' && line[0] <= u'9';
}

std::optional<int> AdvanceOf(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    // The number is read from just after the sign: "文字幅=1000" gives 1000, while 65536, -5 or a
    // text without digits gives no width.
    qsizetype pos = equals + 1;
    int64_t value = 0;
    // Only a width the glyph's 16-bit field can hold is taken.
    if (!ScanInt(line, pos, value) || value < 0 || value > UINT16_MAX)
        return std::nullopt;
    return int(value);
}

} // namespace

QByteArray CKVLCSVFile::FormatOutline(const std::vector<CGlyphPoint>& outline, int advanceWidth)
{
    QString text;
    if (advanceWidth >= 0)
        text += QString::fromUtf8(kAdvanceLabel) + u'=' + QString::number(advanceWidth) + QStringLiteral("\r\n");
    text += QString::fromUtf8(kHeaderLine) + QStringLiteral("\r\n");
    for (const CGlyphPoint& p : outline) {
        // The start flag is tested first, so a contour that starts off the curve is written as
        // kind 1 as well and comes back with its first point on the curve.
        const int kind = p.HasFlag(ContourStart) ? 1 : (p.IsOnCurve() ? 2 : 3);
        text += QStringLiteral("%1,%2,%3\r\n").arg(kind).arg(p.x).arg(p.y);
    }
    // Every character of the text is in the code page.
    return Cp932::encodeLenient(text);
}

GlyphCsvParse CKVLCSVFile::ParseOutline(const QString& text)
{
    GlyphCsvParse result;
    const QStringList lines = SplitLines(text);
    qsizetype at = 0;
    if (at == lines.size())
        return result;
    std::optional<int> advance;
    // A line with the label is used up here even when its width cannot be taken, so it is never
    // mistaken for the header below.
    if (lines[at].startsWith(QString::fromUtf8(kAdvanceLabel))) {
        advance = AdvanceOf(lines[at]);
        if (++at == lines.size()) {
            result.outcome = GlyphCsvParse::Outcome::Read;
            result.advanceWidth = advance;
            return result;
        }
    }
    // One line that does not begin with a digit is passed over as the header, whatever it says. A
    // text without a header goes straight to its rows.
    if (!StartsWithDigit(lines[at]) && ++at == lines.size())
        return result;
    ContourGrammar grammar;
    int row = 0;
    for (; at < lines.size(); ++at) {
        if (lines[at].isEmpty())
            continue;
        ++row;
        const CsvRow values = ScanRow(lines[at]);
        // Grammar is checked before range, so a row that breaks both is reported as a grammar
        // error. `Take` has by then stored a point that may be out of range; replacing `result`
        // below throws it away with the others.
        if (!grammar.Take(values, result.points)) {
            result = {GlyphCsvParse::Outcome::GrammarError, {}, std::nullopt, row};
            return result;
        }
        // A coordinate outside the 16-bit fields would wrap to the other sign.
        if (!FitsCoordinate(values.x) || !FitsCoordinate(values.y)) {
            result = {GlyphCsvParse::Outcome::RangeError, {}, std::nullopt, row};
            return result;
        }
    }
    // Blank lines after the header, or instead of one, are no rows either.
    if (row == 0 && !advance)
        return result;
    grammar.Settle(result.points);
    result.outcome = GlyphCsvParse::Outcome::Read;
    result.advanceWidth = advance;
    return result;
}

bool CKVLCSVFile::WriteOutline(const std::vector<CGlyphPoint>& outline, int advanceWidth)
{
    const QByteArray bytes = FormatOutline(outline, advanceWidth);
    try {
        Write(bytes.constData(), uint32_t(bytes.size()));
        // Closing stays inside the try block, so an error thrown by it is shown like one from the
        // write itself.
        Close();
    } catch (const FileException& error) {
        ShowFileWriteError(error);
        return false;
    }
    return true;
}

bool CKVLCSVFile::ReadOutline(std::vector<CGlyphPoint>& destination, int& advanceWidth, MessageRequest& refusal)
{
    if (!destination.empty() && !destination.back().HasFlag(ContourEnd))
        return false;
    QByteArray bytes;
    try {
        const uint64_t length = GetLength() - GetPosition();
        bytes.resize(qsizetype(length));
        // The read may give fewer bytes than asked for; the second resize drops the tail that was
        // not filled.
        bytes.resize(qsizetype(Read(bytes.data(), uint32_t(length))));
    } catch (const FileException& error) {
        refusal = FileReadErrorRequest(error);
        return false;
    }
    const DecodedUserText decoded = DecodeUserTextNotingBadBytes(bytes);
    // A coordinate read from a damaged line could be any number: the file
    // is refused as for any other fault of its rows.
    if (const std::vector<int> badLines = UserTextBadLines(decoded); !badLines.empty()) {
        refusal.text = QStringLiteral("%1行目に読み取れないバイトがあります。").arg(badLines.front());
        return false;
    }
    const GlyphCsvParse parse = ParseOutline(decoded.text);
    switch (parse.outcome) {
    case GlyphCsvParse::Outcome::Empty:
        refusal.text = UserTextNoRowsText();
        return false;
    case GlyphCsvParse::Outcome::GrammarError:
    case GlyphCsvParse::Outcome::RangeError: {
        const char* format = parse.outcome == GlyphCsvParse::Outcome::GrammarError ? kGrammarError : kRangeError;
        refusal.text = QString::fromUtf8(format).arg(parse.errorRow);
        return false;
    }
    case GlyphCsvParse::Outcome::Read: break;
    }
    // Each refusal has returned before this point, so the caller's outline and width change
    // together or not at all.
    destination.insert(destination.end(), parse.points.begin(), parse.points.end());
    if (parse.advanceWidth)
        advanceWidth = *parse.advanceWidth;
    return true;
}

bool WriteGlyphCsvFile(const QString& path, const std::vector<CGlyphPoint>& outline, int advanceWidth)
{
    CKVLCSVFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeCreate | DiskFile::modeReadWrite, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    if (!file.WriteOutline(outline, advanceWidth)) {
        // The reason has already been shown by `WriteOutline`; this second message adds which file
        // it was.
        KvMessageBox(path + QStringLiteral("の書き込みに失敗しました。"));
        return false;
    }
    return true;
}

bool ReadGlyphCsvFile(const QString& path, std::vector<CGlyphPoint>& destination, int& advanceWidth,
                      MessageRequest& refusal)
{
    CKVLCSVFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, &error)) {
        refusal = FileOpenErrorRequest(error);
        return false;
    }
    return file.ReadOutline(destination, advanceWidth, refusal);
}

bool ReadGlyphCsvFile(const QString& path, std::vector<CGlyphPoint>& destination, int& advanceWidth,
                      bool showMessages)
{
    MessageRequest refusal;
    const bool read = ReadGlyphCsvFile(path, destination, advanceWidth, refusal);
    ShowRefusal(refusal, !read && (showMessages || IsFileReadErrorRequest(refusal)));
    return read;
}

/*
 * Shows, sorts and, when asked, draws a list of font files, one FontListItem per row. The base
 * list holds the records as untyped pointers; this class casts them back and deletes them in
 * FreeItemData. A header click flips the column's direction flag, which CompareItems reads, so the
 * flag has to be set before the sort. In an owner-drawn list RowDelegate paints the cells, taking
 * the colour from RowBackground and the sample from RowSample, which remembers its results by
 * path, name and height.
 */
#include "sysfonts/KvListCtrl.h"

#include <QFontDatabase>
#include <QIcon>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

const QColor kOddRow(249, 248, 255);
constexpr int kSampleColumn = 4;
constexpr int kMargin = 4;

// Text order: 1 when the first is smaller or equal, else -1 (the descending
// answer of a text column).
int descendingText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) <= 0 ? 1 : -1;
}

// Drops the three characters of " KB" and the grouping commas: "1,234 KB" becomes 1234. A text of
// three characters or fewer gives 0.
long long sizeOf(const QString& sizeText)
{
    QString digits = sizeText.left(std::max<qsizetype>(sizeText.size() - 3, 0));
    digits.remove(u',');
    return digits.trimmed().toLongLong();
}

class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(CKvListCtrl* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }
    // Paints in layers: the background over the whole cell, then the icon, then the text in what
    // room is left.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, CKvListCtrl::RowBackground(index.row(), selected, palette.base().color(),
                                                                  palette.highlight().color()));
        QRect label = option.rect;
        if (index.column() == 0)
            label.setLeft(label.left() + drawIcon(*painter, option.rect.topLeft(), index));
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        const QRect text = label.adjusted(kMargin, 0, -kMargin, 0);
        // The margins take 8 pixels, so a first column hardly wider than its icon, or any column
        // of 8 pixels or less, shows no text.
        if (text.right() < text.left())
            return;
        const FontListItem* item = m_list->ItemAt(index.row());
        // The sample column has no cell text; GetCellText answers empty for it.
        if (index.column() == kSampleColumn) {
            if (item)
                drawSample(*painter, text, m_list->RowSample(index.row(), text.height()));
            return;
        }
        const Qt::Alignment align = (index.column() == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // A text wider than its column ends in "…": a right-aligned size cut
        // at its left would show a smaller number.
        const QString shown = painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width());
        painter->drawText(text, int(align) | Qt::TextSingleLine, shown);
    }

private:
    // The row's icon at its top left corner, over the row's background; the
    // width it takes from the first column (none without an image list).
    int drawIcon(QPainter& painter, QPoint topLeft, const QModelIndex& index) const
    {
        if (!m_list->HasImages())
            return 0;
        const QSize size = m_list->iconSize();
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull())
            painter.drawPixmap(topLeft, icon.pixmap(size, painter.device()->devicePixelRatio()));
        // The width is taken even when the row's icon is null, so the names line up in all rows.
        return size.width();
    }

    // The sample's line centred in the box, cut at the box's edges.
    static void drawSample(QPainter& painter, const QRect& box, const FontListRowSample& sample)
    {
        if (sample.text.isEmpty())
            return;
        // The painter is shared with the other cells; without the restore below, the clip and the
        // font would carry over to them.
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        if (sample.run.isEmpty()) {
            painter.setFont(sample.font);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, sample.text);
        } else {
            const int ascent = qRound(sample.face.ascent());
            const int line = ascent + qRound(sample.face.descent());
            // A glyph run is placed by its baseline, not its top. In a box 40 high, with ascent 20
            // and descent 6, the line of 26 starts 7 down and the baseline lies at 27.
            painter.drawGlyphRun(QPointF(box.left(), box.top() + (box.height() - line) / 2 + ascent), sample.run);
        }
        painter.restore();
    }

    CKvListCtrl* m_list;
};

} // namespace

CKvListCtrl::CKvListCtrl(QWidget* parent, bool ownerDrawn)
    : CSortListCtrl(parent)
{
    if (ownerDrawn)
        setItemDelegate(new RowDelegate(this));
}

CKvListCtrl::~CKvListCtrl()
{
    // Done here because the base destructor could no longer reach this class's FreeItemData, and
    // the records would leak.
    DeleteAllItems();
}

// Gives the flag itself, so that callers can read or change it; null for a column without an
// order, such as the sample.
int* CKvListCtrl::directionOf(int column)
{
    switch (column) {
    case 0: return &m_bSortUpFaceName;
    case 1: return &m_bSortUpFilePath;
    case 2: return &m_bSortUpFileSize;
    case 3: return &m_bSortUpFileTime;
    default: return nullptr;
    }
}

// Sorts in the column's present direction, without the flip of a header click, and then sets the
// header to match.
void CKvListCtrl::SortByColumn(int column)
{
    m_nSortColumn = column;
    SortItems(column);
    if (int* direction = directionOf(column))
        GetHeaderCtrl().SetSortColumn(column, *direction != 0);
}

void CKvListCtrl::OnColumnClick(int column)
{
    int* direction = directionOf(column);
    if (!direction) {
        CSortListCtrl::OnColumnClick(column);
        return;
    }
    // Worked out before the flags are cleared, since clearing wipes this column's too. Clearing
    // the rest makes the first click on another column sort up: 0 becomes 1, and a second click
    // gives 0 again.
    const int flipped = *direction == 0 ? 1 : 0;
    m_bSortUpFaceName = m_bSortUpFilePath = m_bSortUpFileSize = m_bSortUpFileTime = 0;
    *direction = flipped;
    m_nSortColumn = column;
    // The new direction is already stored, so comparisons made during this call use it.
    CSortListCtrl::OnColumnClick(column);
    GetHeaderCtrl().SetSortColumn(column, flipped != 0);
}

// False for a missing row or a column past the fourth. The rows are not sorted again. The
// remembered samples need no clearing, as a new name or path makes a new key.
bool CKvListCtrl::SetItemTextAndData(int row, int column, const QString& text)
{
    FontListItem* item = ItemAt(row);
    if (!item)
        return false;
    switch (column) {
    case 0: item->faceName = text; break;
    case 1: item->filePath = text; break;
    case 2: item->sizeText = text; break;
    case 3: item->timeText = text; break;
    default: return false;
    }
    viewport()->update();
    return true;
}

void CKvListCtrl::SetSmallImageList(const QList<QIcon>& icons, int pixels)
{
    SetImageList(icons);
    setIconSize(QSize(pixels, pixels));
    viewport()->update();
}

int CKvListCtrl::WidthShowingColumn(int column) const
{
    // Measured to the fraction: a text given only its rounded-down advance
    // is drawn cut, with an ellipsis.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    QString text;
    for (int row = 0; row < GetItemCount(); ++row) {
        GetCellText(text, GetItemData(row), column);
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // Rounded up, plus the margins the delegate takes off: a widest text of 99.2 gives 100 + 8 =
    // 108. An empty list gives 8.
    return int(std::ceil(widest)) + 2 * kMargin;
}

void CKvListCtrl::GetCellText(QString& text, void* itemData, int column) const
{
    const auto* item = static_cast<const FontListItem*>(itemData);
    switch (column) {
    case 0: text = item->faceName; break;
    case 1: text = item->filePath; break;
    case 2: text = item->sizeText; break;
    case 3: text = item->timeText; break;
    default: text.clear(); break;
    }
}

int CKvListCtrl::CompareItems(void* itemData1, void* itemData2, int column) const
{
    const auto& a = *static_cast<const FontListItem*>(itemData1);
    const auto& b = *static_cast<const FontListItem*>(itemData2);
    const auto text = [](const QString& x, const QString& y, int up) {
        return up ? x.compare(y, Qt::CaseInsensitive) : descendingText(x, y);
    };
    switch (column) {
    case 0: return text(a.faceName, b.faceName, m_bSortUpFaceName);
    case 1: return text(a.filePath, b.filePath, m_bSortUpFilePath);
    // Compared as numbers: as text, "1,234 KB" would come before "99 KB".
    case 2: {
        const long long sizeA = sizeOf(a.sizeText);
        const long long sizeB = sizeOf(b.sizeText);
        // Up: smaller first (a smaller size must answer below 0, or the
        // sort would leave the rows as they are).
        if (m_bSortUpFileSize)
            return sizeA > sizeB ? 1 : (sizeA < sizeB ? -1 : 0);
        return sizeA > sizeB ? -1 : 1;
    }
    case 3: return text(a.timeText, b.timeText, m_bSortUpFileTime);
    default: return 0;
    }
}

void CKvListCtrl::FreeItemData(void* itemData)
{
    delete static_cast<FontListItem*>(itemData);
}

QColor CKvListCtrl::RowBackground(int row, bool selected, const QColor& window, const QColor& highlight)
{
    if (selected)
        return highlight;
    // Rows count from 0, so the second, fourth and so on are tinted.
    return row % 2 == 1 ? kOddRow : window;
}

// Reads Qt's family list anew at each call; for many rows, pass a set to the other form, as
// RowSample does.
QString CKvListCtrl::SampleFamily(const QString& faceName, const QString& filePath)
{
    const QStringList families = QFontDatabase::families();
    return SampleFamily(faceName, filePath, QSet<QString>(families.begin(), families.end()));
}

QString CKvListCtrl::SampleFamily(const QString& faceName, const QString& filePath, const QSet<QString>& families)
{
    QString face = faceName;
    // "Foo & Foo P" in a collection is looked up as "Foo"; in any other file the name stays whole.
    if (filePath.right(4).compare(QStringLiteral(".TTC"), Qt::CaseInsensitive) == 0 && face.contains(u'&'))
        face = face.left(face.indexOf(u'&')).trimmed();
    if (families.contains(face))
        return face;
    const qsizetype blank = face.lastIndexOf(u' ');
    // Also skips a blank at the very start, which would leave an empty name. "Foo Bar Bold" is
    // retried as "Foo Bar", but not as "Foo".
    if (blank > 0) {
        const QString shorter = face.left(blank).trimmed();
        if (families.contains(shorter))
            return shorter;
    }
    return QString();
}

QString CKvListCtrl::SampleText(bool japanese)
{
    return japanese ? QStringLiteral("abAB12あいアイ愛永") : QStringLiteral("abcdefABCDEF123456");
}

// The reference points into the hash, where a later insertion may move the entry, so use it before
// asking for another sample.
const FontListRowSample& CKvListCtrl::RowSample(int row, int cellHeight) const
{
    static const FontListRowSample none;
    const FontListItem* item = ItemAt(row);
    if (!item)
        return none;
    // Keyed by content rather than row number, so sorting the list does not mix up the samples.
    const QString key = item->filePath + u'\n' + item->faceName + u'\n' + QString::number(cellHeight);
    auto found = m_rowSamples.constFind(key);
    if (found != m_rowSamples.constEnd())
        return found.value();
    FontListRowSample sample;
    const SampleFace face = m_sampleFaces.Find(
        SampleFamily(item->faceName, item->filePath, m_sampleFaces.QtFamilies()), item->filePath);
    // A row for which no face is found keeps an empty sample. It is stored as well, so the failed
    // search is not repeated at each repaint.
    if (!face.IsEmpty()) {
        sample.face = SampleRawFont(face, cellHeight);
        sample.text = SampleTextOf(face, sample.face, SampleText(true), SampleText(false));
        sample.run = SampleRun(sample.face, sample.text);
        // The delegate uses the font just when there is no glyph run, so it is looked up in that
        // case alone, at the raw face's size if that face loaded, else at the cell's height.
        if (sample.run.isEmpty())
            sample.font = SampleFontAt(face, sample.face.isValid() ? int(sample.face.pixelSize()) : cellHeight);
    }
    return m_rowSamples.insert(key, sample).value();
}

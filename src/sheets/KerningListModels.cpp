/*
 * Feeds Qt table views with rows of kerning pairs, class pairs and glyph lists, building each
 * cell's text only when a view asks for it. The models hold no rows: the pair model keeps a
 * pointer to the caller's rows, while the other two call a source function on each request. Row
 * counts and cell texts are read from that same live data, so a change in it must be announced
 * through the base model's insert, remove, row or reset calls before views can be relied on to
 * follow.
 */
#include "sheets/KerningListModels.h"

#include "model/KivrelDoc.h"

#include <climits>

namespace {

int ListRows(size_t size)
{
    // Qt counts rows in int, so a larger size is capped instead of wrapping negative:
    // 3,000,000,000 entries would be reported as 2,147,483,647 rows.
    return int(std::min<size_t>(size, size_t(INT_MAX)));
}

// Whether a view's index names a row the data holds now: a row past its end
// (a change not told yet) shows nothing.
bool HeldRow(const QModelIndex& index, size_t size)
{
    return index.isValid() && index.row() >= 0 && size_t(index.row()) < size;
}

} // namespace

QString KerningGlyphCellText(const CKivrelDoc& document, uint16_t glyph)
{
    QString text;
    document.GetGlyphUnicodeString(glyph, text);
    // The characters go in with the last arg, so a percent sign among them is not taken for a
    // place marker. CID 34 with the text A gives "34 （ A ）".
    return QStringLiteral("%1 （ %2 ）").arg(document.CidOfGlyph(glyph)).arg(text);
}

void CRowListModel::RowChanged(int row)
{
    // The virtual columnCount sets the right edge, so one call covers three columns in the pair
    // models and one in the glyph list.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
}

void CRowListModel::Refresh()
{
    // Nothing happens between the two calls because the data has already been replaced. Views drop
    // their indexes, selection included, and ask for everything again.
    beginResetModel();
    endResetModel();
}

// Both pointers are kept, not copied, so they must outlive their use here or be replaced by
// another call. Null pairs give an empty table that still has its three columns.
void CKernPairModel::SetPairs(const CKivrelDoc* document, const CKernPairRows* pairs, bool vertical)
{
    beginResetModel();
    m_document = document;
    m_pairs = pairs;
    m_vertical = vertical;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int CKernPairModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() || !m_pairs ? 0 : ListRows(m_pairs->size());
}

int CKernPairModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CKernPairModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !m_pairs || !m_document || !HeldRow(index, m_pairs->size()))
        return {};
    const KernFlatData pair = (*m_pairs)[size_t(index.row())];
    switch (index.column()) {
    case 0:
        return KerningGlyphCellText(*m_document, pair.first);
    case 1:
        return KerningGlyphCellText(*m_document, pair.second);
    case 2:
        return QString::number(pair.value);
    default:
        return {};
    }
}

QVariant CKernPairModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return m_vertical ? QStringLiteral("上側CID（上側文字）") : QStringLiteral("左側CID（左側文字）");
    case 1:
        return m_vertical ? QStringLiteral("下側CID（下側文字）") : QStringLiteral("右側CID（右側文字）");
    case 2:
        return QStringLiteral("値");
    default:
        return {};
    }
}

// Setting a source sends no signal, so this call must follow it for views to see the new rows.
void CClassPairModel::Show(bool vertical)
{
    beginResetModel();
    m_vertical = vertical;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int CClassPairModel::rowCount(const QModelIndex& parent) const
{
    const std::vector<ClassPairValues>* values = Values();
    return parent.isValid() || !values ? 0 : ListRows(values->size());
}

int CClassPairModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CClassPairModel::data(const QModelIndex& index, int role) const
{
    // Fetched again for each cell and used only within this call, as the source may return another
    // vector next time.
    const std::vector<ClassPairValues>* values = Values();
    if (role != Qt::DisplayRole || !values || !HeldRow(index, values->size()))
        return {};
    const ClassPairValues& pair = (*values)[size_t(index.row())];
    switch (index.column()) {
    case 0:
        return QString::number(pair.firstClass);
    case 1:
        return QString::number(pair.secondClass);
    case 2:
        return QString::number(pair.value);
    default:
        return {};
    }
}

QVariant CClassPairModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return m_vertical ? QStringLiteral("上側グループ番号") : QStringLiteral("左側グループ番号");
    case 1:
        return m_vertical ? QStringLiteral("下側グループ番号") : QStringLiteral("右側グループ番号");
    case 2:
        return QStringLiteral("値");
    default:
        return {};
    }
}

// The swap happens inside the reset, so views never pair the old row count with the new source,
// and no separate refresh is needed.
void CGlyphListModel::SetSource(const CKivrelDoc* document, Source glyphs)
{
    beginResetModel();
    m_document = document;
    m_glyphs = std::move(glyphs);
    endResetModel();
}

int CGlyphListModel::rowCount(const QModelIndex& parent) const
{
    const std::vector<uint16_t>* glyphs = Glyphs();
    return parent.isValid() || !glyphs ? 0 : ListRows(glyphs->size());
}

int CGlyphListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant CGlyphListModel::data(const QModelIndex& index, int role) const
{
    const std::vector<uint16_t>* glyphs = Glyphs();
    if (role != Qt::DisplayRole || !glyphs || !m_document || !HeldRow(index, glyphs->size()) || index.column() != 0)
        return {};
    return KerningGlyphCellText(*m_document, (*glyphs)[size_t(index.row())]);
}

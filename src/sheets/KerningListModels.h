#pragma once
// The kerning pages' lists as table models over the pages' own working
// data: a row's texts are made when a view asks for them, so a list costs
// nothing per row beyond the data itself. Each model reads the data it is
// given live; the page tells it of each change.

#include "sheets/KernPairRows.h"
#include "sheets/KerningClassSets.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class CKivrelDoc;

// A glyph as the lists show it: its number and its characters.
QString KerningGlyphCellText(const CKivrelDoc& document, uint16_t glyph);

// What every list model tells its views of a change.
class CRowListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Around a change of the data: the row a pair takes or left.
    void BeginInsert(int row) { beginInsertRows({}, row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows({}, row, row); }
    void EndRemove() { endRemoveRows(); }
    void RowChanged(int row);
    // Every row anew: the data was replaced.
    void Refresh();
};

// The per-character page's pairs: first glyph, second glyph, value.
class CKernPairModel : public CRowListModel {
    Q_OBJECT
public:
    using CRowListModel::CRowListModel;

    // Shows `pairs` (kept by the caller), with the column titles of the orientation.
    void SetPairs(const CKivrelDoc* document, const CKernPairRows* pairs, bool vertical);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const CKivrelDoc* m_document = nullptr;
    const CKernPairRows* m_pairs = nullptr;
    bool m_vertical = false;
};

// The class page's class pairs of one set: first class, second class, value.
class CClassPairModel : public CRowListModel {
    Q_OBJECT
public:
    using CRowListModel::CRowListModel;

    // The set's pairs as they are when asked (none: an empty list): the
    // page's sets may move, so the model never keeps a pointer into them.
    using Source = std::function<const std::vector<ClassPairValues>*()>;
    void SetSource(Source values) { m_values = std::move(values); }
    // Shows the source anew, with the column titles of the orientation.
    void Show(bool vertical);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<ClassPairValues>* Values() const { return m_values ? m_values() : nullptr; }

    Source m_values;
    bool m_vertical = false;
};

// The glyphs of one class, one column.
class CGlyphListModel : public CRowListModel {
    Q_OBJECT
public:
    using CRowListModel::CRowListModel;

    // The class's glyphs as they are when asked (none: an empty list).
    using Source = std::function<const std::vector<uint16_t>*()>;
    void SetSource(const CKivrelDoc* document, Source glyphs);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const std::vector<uint16_t>* Glyphs() const { return m_glyphs ? m_glyphs() : nullptr; }

    const CKivrelDoc* m_document = nullptr;
    Source m_glyphs;
};

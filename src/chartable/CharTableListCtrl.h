#pragma once
// The list of list mode: one row per character of the window's list, with
// the code, glyph id, character and metrics columns. The model formats a cell
// only when the view asks for it and sorts an index of the rows, never the
// texts, so a 65,535-row list fills at once.

#include "chartable/CharTableListCells.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>

class CharTableListModel : public QAbstractTableModel {
public:
    explicit CharTableListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Takes the rows and columns anew (the window's list was rebuilt).
    void Reset(const CCharTableListCells& cells);
    const CCharTableListCells& cells() const { return m_cells; }
    // The window's list index of a view row; -1 outside.
    int ItemOfRow(int row) const;
    int RowOfItem(int item) const;
    ListColumn ColumnAt(int column) const { return m_columns[size_t(column)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Cells formatted so far: the list must not pay for rows nobody sees.
    mutable long long m_nFormattedCells = 0;

private:
    CCharTableListCells m_cells;
    std::vector<ListColumn> m_columns;
    QStringList m_titles;
    std::vector<int> m_order; // view row -> list index
};

class CCharTableListCtrl : public QTableView {
public:
    static constexpr int kControlId = 289;

    explicit CCharTableListCtrl(QWidget* parent = nullptr);

    void SetCodeKind(int kind) { m_cells.m_nCodeKind = kind; }
    // Rebuilds the model from the members below; the view is hidden meanwhile.
    void Rebuild();
    QString GetCellText(int item, int column) const;
    CharTableListModel& model() { return m_model; }
    // The list index of the selected row; -1 for none.
    int SelectedItem() const;
    int SelectedRow() const;
    void ClearSort();
    void SortBy(int column, Qt::SortOrder order);
    void SelectItem(int item);

    // M without Ctrl: the active view's glyph is looked up.
    std::function<void()> onGoToActiveViewGlyph;
    std::function<void(int item)> onSelectionChanged;

    CCharTableListCells m_cells;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CharTableListModel m_model;
};

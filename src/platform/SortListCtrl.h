#pragma once
// A report list whose rows a derived class describes: each row holds one
// item-data pointer to a record of the derived class, which gives every
// cell's text on demand (GetCellText), compares two rows for a column
// (CompareItems) and releases a row's record (FreeItemData). A click on a
// column header sorts the rows by that column; the list keeps no direction
// of its own, so a derived class that sorts both ways overrides OnColumnClick,
// flips its direction, marks the header (SetSortColumn) and calls the base.
//
// While the list owns its item data (the default), every row's record is
// released exactly once: after the row is gone when one row is deleted,
// before the rows go when all are, and for the rows left when the list is
// destroyed. The last needs the derived class: a base destructor can no
// longer reach its FreeItemData, so a derived class that releases records
// calls DeleteAllItems from its own destructor.

#include "platform/SortHeaderCtrl.h"

#include <QTreeView>

#include <cstdint>
#include <vector>

class CSortListModel;

class CSortListCtrl : public QTreeView {
    Q_OBJECT
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);

    // Columns with their heading, text alignment (left, centre or right) and width.
    int InsertColumn(int column, const QString& heading, Qt::Alignment format = Qt::AlignLeft, int width = 100);
    int GetColumnCount() const;

    // Inserts a row at `index` (-1: at the end) and returns its position.
    int AddDataItem(void* itemData, int image, int index);
    int AddDataItem(void* itemData, int index = -1);
    int GetItemCount() const;
    void* GetItemData(int row) const;
    bool DeleteItem(int row);
    bool DeleteAllItems();
    // The images rows refer to by index; a row without one shows none.
    void SetImageList(const QList<QIcon>& images);
    bool HasImages() const;

    int GetColumnWidths(std::vector<uint16_t>& widths) const { return m_header->GetColumnWidths(widths); }
    CSortHeaderCtrl& GetHeaderCtrl() const { return *m_header; }

    // Releases the records this list owns; set by default.
    bool m_bOwnsItemData = true;

    // The text of one cell.
    virtual void GetCellText(QString& text, void* itemData, int column) const = 0;
    // Negative, zero or positive as the first row sorts before, with or after the second.
    virtual int CompareItems(void* itemData1, void* itemData2, int column) const = 0;
    virtual void FreeItemData(void* itemData);

    // Sorts every row by the clicked column.
    virtual void OnColumnClick(int column);
    void SortItems(int column);

private:
    CSortListModel* m_model = nullptr;
    CSortHeaderCtrl* m_header = nullptr;
};

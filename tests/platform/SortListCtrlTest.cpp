// The sortable list: each row's record released exactly once whichever way
// the row goes, a header click sorting the same way every time, and the
// header's own drawing (text margins and both sort marks) probed on a grab.

#include "platform/SortListCtrl.h"

#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

struct Record {
    int key;
    QString name;
};

class RecordList : public CSortListCtrl {
public:
    explicit RecordList(std::map<const void*, int>& freed) : m_freed(freed)
    {
        InsertColumn(0, QStringLiteral("キー"));
        InsertColumn(1, QStringLiteral("名前"));
    }
    ~RecordList() override { DeleteAllItems(); }

    void GetCellText(QString& text, void* data, int column) const override
    {
        const auto* record = static_cast<const Record*>(data);
        text = column == 0 ? QString::number(record->key) : record->name;
    }
    int CompareItems(void* a, void* b, int column) const override
    {
        const auto* x = static_cast<const Record*>(a);
        const auto* y = static_cast<const Record*>(b);
        return column == 0 ? x->key - y->key : QString::compare(x->name, y->name);
    }
    void FreeItemData(void* data) override { ++m_freed[data]; }

    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model()->rowCount(); ++row)
            texts << model()->index(row, column).data().toString();
        return texts;
    }

private:
    std::map<const void*, int>& m_freed;
};

TEST(SortListCtrl, EveryRecordIsReleasedOnceAcrossDeleteDeleteAllAndDestroy)
{
    Record records[6] = {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}};
    std::map<const void*, int> freed;
    {
        RecordList list(freed);
        for (int i = 0; i < 4; ++i)
            list.AddDataItem(&records[i]);
        ASSERT_TRUE(list.DeleteItem(1));
        EXPECT_EQ(freed, (std::map<const void*, int>{{&records[1], 1}}));
        EXPECT_EQ(list.Column(1), QStringList({"a", "c", "d"}));
        EXPECT_FALSE(list.DeleteItem(3));

        list.DeleteAllItems();
        EXPECT_EQ(list.GetItemCount(), 0);
        list.AddDataItem(&records[4]);
        list.AddDataItem(&records[5], 0);
        EXPECT_EQ(list.Column(1), QStringList({"f", "e"}));
    }
    ASSERT_EQ(freed.size(), 6u);
    for (const auto& [record, count] : freed)
        EXPECT_EQ(count, 1) << static_cast<const Record*>(record)->name.toStdString();
}

TEST(SortListCtrl, ListThatDoesNotOwnItsDataReleasesNothing)
{
    Record record{1, "a"};
    std::map<const void*, int> freed;
    {
        RecordList list(freed);
        list.m_bOwnsItemData = false;
        list.AddDataItem(&record);
        list.AddDataItem(&record);
        list.DeleteItem(0);
    }
    EXPECT_TRUE(freed.empty());
}

TEST(SortListCtrl, HeaderClickSortsTheSameWayEveryTime)
{
    Record records[] = {{3, "x"}, {1, "y"}, {3, "a"}, {2, "z"}, {1, "b"}};
    std::map<const void*, int> freed;
    RecordList list(freed);
    for (Record& record : records)
        list.AddDataItem(&record);
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QHeaderView* header = list.header();
    const QPoint keyColumn(header->sectionViewportPosition(0) + 10, header->height() / 2);
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, keyColumn);
        EXPECT_EQ(list.Column(1), QStringList({"y", "b", "z", "x", "a"})) << "click " << click;
    }
    // The base list marks no column: that is the derived class's choice.
    EXPECT_EQ(list.GetHeaderCtrl().GetSortColumn(), -1);
}

class SortHeaderPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_list = std::make_unique<RecordList>(m_freed);
        // Narrow letters, so the elided text fills its area to within a few pixels.
        m_list->InsertColumn(0, QString(100, u'l'), Qt::AlignLeft, 150);
        m_list->InsertColumn(1, QString(100, u'l'), Qt::AlignLeft, 150);
        m_list->header()->setFixedHeight(20);
        m_list->resize(400, 100);
        m_list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_list.get()));
    }
    QImage Grab() { return m_list->header()->viewport()->grab().toImage(); }
    // The rightmost x before `limit` in the section's rows that is not the button colour.
    int RightmostInk(const QImage& image, int limit)
    {
        const QColor button = m_list->header()->palette().button().color();
        for (int x = limit - 1; x >= 0; --x)
            for (int y = 0; y < image.height(); ++y)
                if (QColor(image.pixel(x, y)).rgb() != button.rgb())
                    return x;
        return -1;
    }
    int SectionEnd(int column)
    {
        return m_list->header()->sectionViewportPosition(column) + m_list->header()->sectionSize(column);
    }

    std::map<const void*, int> m_freed;
    std::unique_ptr<RecordList> m_list;
};

TEST_F(SortHeaderPaint, TextEndsFourQuartersBeforeTheMarkAndOneElsewhere)
{
    CSortHeaderCtrl& header = m_list->GetHeaderCtrl();
    header.SetSortColumn(0, true);
    header.SetSortColumn(1, true); // column 0 stays drawn the header's way
    const QImage shot = Grab();

    // h = 20 / 4 = 5: the sort column's text ends 20 pixels before its right
    // edge (the mark lies in the last 17), the other's 5 pixels before.
    const int sortEnd = SectionEnd(1);
    const int sortInk = RightmostInk(shot, sortEnd - 17);
    EXPECT_LT(sortInk, sortEnd - 20);
    EXPECT_GE(sortInk, sortEnd - 26);
    const int otherEnd = SectionEnd(0);
    const int otherInk = RightmostInk(shot, otherEnd);
    EXPECT_LT(otherInk, otherEnd - 5);
    EXPECT_GE(otherInk, otherEnd - 11);
}

TEST_F(SortHeaderPaint, AscendingAndDescendingMarksAreDrawn)
{
    CSortHeaderCtrl& header = m_list->GetHeaderCtrl();
    const QPalette colours = header.palette();
    const int right = SectionEnd(0);
    // h = 5: the ascending mark's base runs along y 14, the descending mark's
    // top along y 5.
    const QPoint base(right - 8, 14), top(right - 14, 5);
    const auto at = [](const QImage& image, QPoint p) { return image.pixel(p); };

    header.SetSortColumn(0, true);
    QImage shot = Grab();
    EXPECT_EQ(at(shot, base), colours.light().color().rgb());
    EXPECT_EQ(at(shot, top), colours.button().color().rgb());

    header.SetSortColumn(0, false);
    shot = Grab();
    EXPECT_EQ(at(shot, top), colours.dark().color().rgb());
    EXPECT_EQ(at(shot, base), colours.button().color().rgb());
    EXPECT_TRUE(header.IsSortAscending() == false && header.GetSortColumn() == 0);
}

TEST_F(SortHeaderPaint, ColumnWidthsInOrder)
{
    std::vector<uint16_t> widths{9};
    EXPECT_EQ(m_list->GetColumnWidths(widths), 4);
    EXPECT_EQ(widths, (std::vector<uint16_t>{150, 150, 100, 100}));
}

} // namespace

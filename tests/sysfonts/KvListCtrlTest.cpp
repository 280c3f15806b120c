// The font list: comparisons of each column both ways, the header clicks
// that flip and reset directions, row colours, columns that show their texts
// whole and the family of a row's sample.

#include "sysfonts/KvListCtrl.h"

#include "platform/FontCatalog.h"

#include "common/TestSupport.h"

namespace {

// Checks the font list control on its own, over rows made by hand. A row is four display texts in
// the order of columns 0 to 3: face, path, size and time. The comparison test sets the list's
// direction flags and asks CompareItems directly, while the click test goes through the header
// handler and reads the row order back. Colours, sample family and sample text come from static
// functions and need no list.
FontListItem item(const char* face, const char* path, const char* size, const char* time)
{
    return {QString::fromUtf8(face), QString::fromUtf8(path), QString::fromUtf8(size), QString::fromUtf8(time)};
}

TEST(KvListCtrl, ComparesEachColumnBothWays)
{
    CKvListCtrl list;
    FontListItem a = item("alpha", "/f/a.otf", "1,200 KB", "2024/01/02 10:00");
    FontListItem b = item("Beta", "/f/B.otf", "1,200 KB", "2025/01/02 10:00");
    FontListItem c = item("ALPHA", "/f/c.otf", "900 KB", "2024/01/02 10:00");
    struct Case {
        int column;
        bool up;
        FontListItem* first;
        FontListItem* second;
        int expected;
    };
    // Faces compare without regard to case: alpha and ALPHA answer 0 going up. Equal faces and
    // equal times answer 1 going down, too. Sizes compare as numbers: 1,200 KB against 900 KB
    // answers 1 going up, though as text "1,200" sorts before "900". Column 4, past the last,
    // answers 0.
    const Case cases[] = {
        {0, true, &a, &b, -1},  {0, true, &a, &c, 0},   {0, false, &a, &c, 1}, {0, false, &b, &a, -1},
        {1, true, &b, &c, -1},  {1, false, &c, &b, -1},
        {2, false, &a, &b, 1},  {2, false, &b, &a, 1}, // equal sizes going down answer 1 both ways
        {2, false, &a, &c, -1}, {2, true, &a, &c, 1},   {2, true, &c, &a, -1}, {2, true, &a, &b, 0},
        {3, true, &a, &b, -1},  {3, false, &a, &c, 1},  {4, true, &a, &b, 0},
    };
    for (const Case& k : cases) {
        // CompareItems takes its direction from the list and not from an argument, so all four
        // flags are set and a case need not know which is its own.
        list.m_bSortUpFaceName = list.m_bSortUpFilePath = list.m_bSortUpFileSize = list.m_bSortUpFileTime = k.up;
        const int answer = list.CompareItems(k.first, k.second, k.column);
        EXPECT_EQ(answer < 0 ? -1 : answer > 0 ? 1 : 0, k.expected)
            << "column " << k.column << (k.up ? " up " : " down ") << k.first->faceName.toStdString() << "/"
            << k.second->faceName.toStdString();
    }
}

TEST(KvListCtrl, HeaderClicksFlipTheColumnAndResetTheOthers)
{
    CKvListCtrl list;
    for (const char* heading : {"フォント", "パス", "サイズ", "更新日時"})
        list.InsertColumn(list.GetColumnCount(), QString::fromUtf8(heading));
    // Each column puts these rows in an order of its own, so the joined faces tell which column
    // sorted them: faces up give abc, paths up (/x, /y, /z) give cab, sizes up give bac.
    list.AddDataItem(new FontListItem(item("b", "/z", "1 KB", "")));
    list.AddDataItem(new FontListItem(item("a", "/y", "2 KB", "")));
    list.AddDataItem(new FontListItem(item("c", "/x", "3 KB", "")));
    list.m_bSortUpFaceName = 1;
    list.SortByColumn(0);
    const auto faces = [&] {
        QString text;
        for (int row = 0; row < list.GetItemCount(); ++row)
            text += list.ItemAt(row)->faceName;
        return text;
    };
    EXPECT_EQ(faces(), QStringLiteral("abc"));
    list.OnColumnClick(0);
    EXPECT_EQ(faces(), QStringLiteral("cba"));
    list.OnColumnClick(0);
    EXPECT_EQ(faces(), QStringLiteral("abc"));
    // A click on another column sorts that one up and puts the flag of the column left behind back
    // to 0.
    list.OnColumnClick(1);
    EXPECT_EQ(faces(), QStringLiteral("cab"));
    EXPECT_EQ(list.m_bSortUpFilePath, 1);
    EXPECT_EQ(list.m_bSortUpFaceName, 0);
    EXPECT_EQ(list.m_nSortColumn, 1);
    list.OnColumnClick(2);
    EXPECT_EQ(faces(), QStringLiteral("bac"));
    // Row 0 is now the item with face b; the new text must reach that item's filePath, not just
    // the cell on show.
    ASSERT_TRUE(list.SetItemTextAndData(0, 1, QStringLiteral("/new")));
    EXPECT_EQ(list.ItemAt(0)->filePath, QStringLiteral("/new"));
}

TEST(KvListCtrl, OddRowsAreTintedSelectedRowsHighlighted)
{
    const QColor window(Qt::white);
    const QColor highlight(Qt::blue);
    EXPECT_EQ(CKvListCtrl::RowBackground(0, false, window, highlight), window);
    EXPECT_EQ(CKvListCtrl::RowBackground(1, false, window, highlight), QColor(249, 248, 255));
    EXPECT_EQ(CKvListCtrl::RowBackground(2, false, window, highlight), window);
    // Selection wins over the tint of an odd row.
    EXPECT_EQ(CKvListCtrl::RowBackground(1, true, window, highlight), highlight);
}

TEST(KvListCtrl, AColumnSizedForItsTextsShowsThemWhole)
{
    CKvListCtrl list;
    for (const char* heading : {"フォント", "パス", "サイズ", "更新日時"})
        list.InsertColumn(list.GetColumnCount(), QString::fromUtf8(heading));
    for (const char* time : {"2020/06/16 12:21", "2009/10/09 23:58", "2024/11/30 08:07"})
        list.AddDataItem(new FontListItem(item("a", "/a", "1,953 KB", time)));
    // Faces whose digits advance by fractions of a pixel, and one that does not.
    for (const char* family : {"DejaVu Sans", "Noto Sans CJK JP", "IPAexGothic"}) {
        for (int points : {8, 9, 10, 11}) {
            list.setFont(QFont(QString::fromLatin1(family), points));
            for (int column : {2, 3}) {
                // elidedText returns the text unchanged only when it fits, so a width that loses
                // fractions of a pixel to rounding fails below.
                const int width = list.WidthShowingColumn(column);
                QString text;
                for (int row = 0; row < list.GetItemCount(); ++row) {
                    list.GetCellText(text, list.GetItemData(row), column);
                    // The rows draw a text in the column less 4 pixels each side.
                    EXPECT_EQ(list.fontMetrics().elidedText(text, Qt::ElideRight, width - 8), text)
                        << family << " " << points << " pt";
                }
            }
        }
    }
}

TEST(KvListCtrl, SamplesUseTheFamilyOfTheRow)
{
    ASSERT_TRUE(FontCatalog::AddApplicationFont(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")));
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    // The style word Bold is dropped to reach the installed family, and of names joined with & the
    // first is used. "Extra Bold" leads to no family and gives an empty name.
    EXPECT_EQ(CKvListCtrl::SampleFamily(QStringLiteral("Noto Sans CJK JP Bold"), QStringLiteral("/f/x.otf")), noto);
    EXPECT_EQ(CKvListCtrl::SampleFamily(QStringLiteral("Noto Sans CJK JP & Noto Sans CJK KR"), QStringLiteral("/f/x.TTC")),
              noto);
    EXPECT_EQ(CKvListCtrl::SampleFamily(QStringLiteral("Noto Sans CJK JP Extra Bold"), QStringLiteral("/f/x.otf")), QString());
    const SampleFace face =
        SampleFaceFinder().Find(noto, QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"));
    EXPECT_EQ(CKvListCtrl::SampleText(SampleIsJapanese(face, SampleRawFont(face, 20))), QStringLiteral("abAB12あいアイ愛永"));
    FontCatalog::RemoveApplicationFont(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"));
}

} // namespace

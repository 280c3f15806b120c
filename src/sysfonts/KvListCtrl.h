#pragma once
// The sortable list of font files of the open-installed-font and gaiji-link
// dialogs: one row per file with its face name, path, size and time, each
// column sorting up or down, and where the list draws its rows itself,
// alternating row colours, the icon of each file's kind and a sample of each
// font in a fifth column.

#include "platform/SortListCtrl.h"
#include "sysfonts/SampleFace.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QString>

struct FontListItem {
    QString faceName;
    QString filePath;
    QString sizeText; // "1,234 KB"
    QString timeText; // "%04d/%02d/%02d %02d:%02d"
};

// What a row's sample cell draws: the text in the row's own face, fitted to
// the cell (SampleRawFont).
struct FontListRowSample {
    QString text;   // empty: no face to draw the row in
    QRawFont face;  // invalid when Qt loads no face for the row
    QGlyphRun run;  // the text in that face (SampleRun)
    QFont font;     // draws the text where the run is empty
};

class CKvListCtrl : public CSortListCtrl {
    Q_OBJECT
public:
    // With ownerDrawn the list draws alternating rows and the sample column.
    explicit CKvListCtrl(QWidget* parent = nullptr, bool ownerDrawn = false);
    ~CKvListCtrl() override;

    void SortByColumn(int column);
    // Sets a cell's text; columns 0 and 1 are the record's face name and path.
    bool SetItemTextAndData(int row, int column, const QString& text);
    FontListItem* ItemAt(int row) const { return static_cast<FontListItem*>(GetItemData(row)); }

    // The rows' icons, drawn at each row's top left corner in squares of
    // that many pixels; the rows' height follows them.
    void SetSmallImageList(const QList<QIcon>& icons, int pixels);

    // The width that shows every row's text of the column whole.
    int WidthShowingColumn(int column) const;

    void GetCellText(QString& text, void* itemData, int column) const override;
    int CompareItems(void* itemData1, void* itemData2, int column) const override;
    void FreeItemData(void* itemData) override;
    void OnColumnClick(int column) override;

    // The background of a row: the highlight when selected, else odd rows
    // tinted.
    static QColor RowBackground(int row, bool selected, const QColor& window, const QColor& highlight);
    // The family a row's face name finds: for a collection (".TTC" with '&')
    // the name before the first '&'; a name that is no family is retried once
    // without its last word. Empty when neither is installed; the sample is
    // then set in the file's own face (SampleFaceFinder).
    static QString SampleFamily(const QString& faceName, const QString& filePath);
    // The same among the families given (Qt's list, read once for all rows).
    static QString SampleFamily(const QString& faceName, const QString& filePath, const QSet<QString>& families);
    // The sample text: Japanese for a face whose sample is Japanese
    // (SampleIsJapanese). A face that holds neither "a" nor "あ" shows its
    // own characters instead (SampleTextOf).
    static QString SampleText(bool japanese);
    // The sample a row's cell of that height draws: the row's own face,
    // weight and style included. Looked up once per row and height (it asks
    // fontconfig, and rows repaint often).
    const FontListRowSample& RowSample(int row, int cellHeight) const;
    // The installed faces the samples are looked up in, read once a list.
    SampleFaceFinder& SampleFaces() const { return m_sampleFaces; }

    int m_bSortUpFaceName = 0;
    int m_bSortUpFilePath = 0;
    int m_bSortUpFileSize = 0;
    int m_bSortUpFileTime = 0;
    int m_nSortColumn = 0;
    bool m_bTallRows = false;

private:
    int* directionOf(int column);

    mutable QHash<QString, FontListRowSample> m_rowSamples;
    mutable SampleFaceFinder m_sampleFaces;
};

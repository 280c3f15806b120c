#pragma once
// The open font as macros see it. It adds no state to the document: every
// member reads the document it stands for. One object per document, a child
// of the document, so that it goes when the document closes.

#include <QObject>
#include <QPointer>
#include <QJSValue>
#include <QString>

class CGlyphPoint;

class CCharData;
class CKivrelDoc;
class CKivrelView;

class CKivrelDocAuto : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString FullName READ FullName)
    Q_PROPERTY(QString Path READ Path)
    Q_PROPERTY(QObject* Application READ Application)
    Q_PROPERTY(QObject* Parent READ Application)
    Q_PROPERTY(bool Saved READ Saved)
    Q_PROPERTY(int UnitsPerEm READ UnitsPerEm)
    Q_PROPERTY(int TotalPoint READ TotalPoint)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_PROPERTY(int LeftSideBearing READ LeftSideBearing)
    Q_PROPERTY(int RightSideBearing READ RightSideBearing)
    Q_PROPERTY(double Ascent READ Ascent WRITE SetAscent)
    Q_PROPERTY(double Descent READ Descent WRITE SetDescent)
    Q_PROPERTY(int Height READ Height)
public:
    explicit CKivrelDocAuto(CKivrelDoc& document);

    // The object of the document, made on first use.
    static CKivrelDocAuto* Of(CKivrelDoc& document);
    // The object of the main frame's current font document; null when none.
    static QObject* OfCurrentDocument();

    // The file name of the path; empty for a font never saved.
    QString Name() const;
    QString FullName() const;
    // The folder of the path; the whole path when it has no folder part.
    QString Path() const;
    QObject* Application() const;
    bool Saved() const;
    int UnitsPerEm() const;

    // ---- The glyph of the active glyph window ----
    // With no active child window these do nothing and answer 0; with
    // another kind of window active they raise 2014.
    int TotalPoint();
    Q_INVOKABLE int GetPointX(int index);
    Q_INVOKABLE int GetPointY(int index);
    Q_INVOKABLE int GetPointFlags(int index);
    // The point as {x, y, flags} (flags: 1 on-curve, 2 start, 4 end).
    Q_INVOKABLE QJSValue GetPoint2(int index);
    Q_INVOKABLE void AddPoint(int x, int y, int flags);
    // Shows the glyph of a code (type 0 Shift-JIS, 1 JIS, 2 Unicode, 3 CID).
    Q_INVOKABLE void SetCode2(int type, double code, bool vertical, bool newWindow);
    Q_INVOKABLE void SetCode(int type, double code, bool vertical);
    // File > Save, refused for fonts this program cannot write back.
    Q_INVOKABLE void Save();
    // Asks whether to save a modified font, then closes it: 0 nothing to
    // save, 1 saved, 2 changes dropped, 3 cancelled or the save failed (the
    // font then stays open and modified).
    Q_INVOKABLE int CloseAskSave();
    // The glyph's advance width; a new one must lie in 0..30000.
    int Width();
    void SetWidth(double width);

    // ---- Metrics (KivrelDocAutoMetrics.cpp) ----
    // The bounding box's minimum x; advance minus its maximum x.
    int LeftSideBearing();
    int RightSideBearing();
    // Makes the side bearings lsb and rsb by moving the outline and setting
    // the advance; refused with 2010, nothing changed, when the advance
    // leaves 0..30000 or a point would leave the edit range.
    Q_INVOKABLE void SetLeftRightSideBearing(double lsb, double rsb);
    // The font's ascent (500..1200; a change moves every vertical origin with
    // it) and positive descent (0..500).
    int Ascent() const;
    void SetAscent(double ascent);
    int Descent() const;
    void SetDescent(double descent);
    // The glyph's vertical advance.
    int Height();

    // ---- Points and selection (KivrelDocAutoPoints.cpp) ----
    // Moves a point, or every selected point by (dx, dy); refused with 2010,
    // nothing changed, when a result leaves the edit range.
    Q_INVOKABLE void MovePoint(int index, double x, double y);
    Q_INVOKABLE void MoveSelectedPoint(double dx, double dy);
    Q_INVOKABLE void SelectAll();
    // Selects the points first..last (cut at the outline's end).
    Q_INVOKABLE void Select(double first, double last);
    Q_INVOKABLE void UnSelectAll();
    Q_INVOKABLE void MoveSelectedPointToCenter(bool horizontal, bool vertical);

    // ---- Edit commands (KivrelDocAutoEdit.cpp) ----
    // Each runs the Edit menu's command of that name on the active glyph.
    Q_INVOKABLE void Cut();
    Q_INVOKABLE void Copy();
    Q_INVOKABLE void Paste();
    Q_INVOKABLE void Delete();
    Q_INVOKABLE void Reverse();
    Q_INVOKABLE void DeleteOverlapOutline();
    Q_INVOKABLE void NormalizePathDirection();
    // Traces an image file into the glyph.
    Q_INVOKABLE void ImportBMPFile(const QString& path);
    // Reads a glyph CSV file into the glyph, quietly; writes the glyph to
    // one, with its advance width when asked.
    Q_INVOKABLE void ImportCSVFile(const QString& path);
    Q_INVOKABLE void ExportCSVFile(const QString& path, bool withWidth);
    // Appends a character of an installed font to the glyph.
    Q_INVOKABLE void PasteFont(const QString& faceName, int type, double code);

    // ---- Codes and moving between glyphs (KivrelDocAutoCodes.cpp) ----
    Q_INVOKABLE void ViewNextCode();
    Q_INVOKABLE void ViewPreviousCode();
    // The glyph's code as a code of that type (3: the glyph id). A given
    // object's `value` becomes whether the glyph is a vertical form.
    Q_INVOKABLE int GetCode(int type, QJSValue isVertical = QJSValue());
    Q_INVOKABLE int GetCode2(int type);
    Q_INVOKABLE bool IsVertical();
    // Shows the glyph of an ideographic variation sequence.
    Q_INVOKABLE void SetCode3(double code, double selector, bool vertical, bool newWindow);

    // ---- The document's file and windows (KivrelDocAutoFile.cpp) ----
    // Saves under path (an empty path asks for one).
    Q_INVOKABLE void SaveAs(const QString& path);
    // Drops (save false) or saves the changes, then closes the font; a save
    // that fails keeps it open.
    Q_INVOKABLE void Close(bool save = false, const QString& path = QString());
    Q_INVOKABLE void Activate();
    // Printing from macros is not offered; the call does nothing.
    Q_INVOKABLE void Print(int a = 0, int b = 0, int c = 0);

private:
    void PostClose();

    struct ActiveGlyph {
        CCharData* record = nullptr;
        CKivrelView* view = nullptr;
        uint16_t glyph = 0;
    };
    // The glyph shown in the active glyph window, loaded; empty when there
    // is none (2014 raised when the active window shows something else).
    ActiveGlyph FindActiveGlyph();
    // The glyph steps, then the outline state: the glyph when its outline
    // ends closed (or, with acceptEmpty, is empty); 2003 raised while a
    // contour is open; empty in every other case.
    ActiveGlyph FindClosedGlyph(bool acceptEmpty);
    // After a change the members make themselves: the marks, the repaint and
    // the point table.
    void FinishPointChange(const ActiveGlyph& active);
    // Runs a command of the document's message map.
    void RunDocumentCommand(unsigned id);
    // The shared refusal of Width and SetLeftRightSideBearing: 2005 for a
    // linked gaiji font or a fixed-width glyph.
    bool RefuseFixedWidth(const ActiveGlyph& active);
    // After the glyph and stop steps: the outcome of showing another glyph.
    void FinishShowing(bool shown, int failure);
    // Ascent or Descent: 2013 for a read-only font, 2010 outside the range.
    bool SetAscentOrDescent(double value, int lowest, int highest, bool ascent);
    // Saving under a path: SaveAs's checks and work; false when not saved.
    bool SaveUnder(const QString& path);
    // The point at index, or null after raising 2008.
    const CGlyphPoint* PointAt(int index);
    void Raise(int code);
    // Pumps once and raises the code: the failures of the showing members.
    void PumpAndRaise(int code);
    // The Stop request: true after raising 3000.
    bool StopRequested();
    // The glyph to show for a code, 0xFFFF left to be found from the code;
    // false when the font has none.
    bool ResolveShownGlyph(int codeKind, uint32_t code, bool vertical, uint16_t& glyph) const;

    QPointer<CKivrelDoc> m_document;
};

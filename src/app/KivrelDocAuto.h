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

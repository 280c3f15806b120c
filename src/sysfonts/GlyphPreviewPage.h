#pragma once
// The preview page's frames and the rules by which the mouse and the keyboard
// edit them: the 4-pixel grid, hit tests of frames, bands and handles, moving
// and resizing within the page, nudging with the arrow keys, placing pasted
// frames, and the text form of a copy. The view forwards its events here and
// paints; nothing in this class touches a window.

#include "sysfonts/GlyphPreviewLayoutFile.h"

#include <QSize>

#include <vector>

// Cursor ids of the hit test.
inline constexpr int kCursorArrow = 32512;
inline constexpr int kCursorSizeNWSE = 32642;
inline constexpr int kCursorSizeNESW = 32643;
inline constexpr int kCursorSizeWE = 32644;
inline constexpr int kCursorSizeNS = 32645;
inline constexpr int kCursorSizeAll = 32646;

struct PreviewHit {
    int frame = -1;  // index, -1 for none
    int cursor = kCursorArrow;
    int handle = 0;  // 1..8 when a handle was hit
};

enum class PreviewNudge { left, up, right, down };

class CGlyphPreviewPage {
public:
    // A point on the 4-pixel grid, halves going up.
    static QPoint SnapPoint(QPoint point);
    static int SnapCoordinate(int v);

    PreviewFrameList& Frames() { return m_frames; }
    const PreviewFrameList& Frames() const { return m_frames; }
    void SetClientSize(QSize size) { m_client = size; }
    QSize ClientSize() const { return m_client; }

    std::vector<int> SelectedFrames() const;
    void ClearSelection();
    void SelectAll();
    void DeleteFrame(int index);
    void DeleteSelectedFrames();
    // Empties the list of every selected several-characters frame; the frames changed.
    std::vector<int> ClearChars();

    PreviewHit HitTest(QPoint point) const;

    // The rectangle a drag from `down` to `point` (both snapped) shows, for the
    // hit that started it.
    QRect DragFeedback(const PreviewHit& hit, QPoint down, QPoint point) const;
    // Ends a move or resize: true when something moved.
    bool FinishDrag(const PreviewHit& hit, QPoint down, QPoint point);
    // Moves the selected frames by one step; the indexes moved.
    std::vector<int> Nudge(PreviewNudge direction, bool ctrl, bool shift);

    // The rectangle of a new several-characters frame dragged from `down` to `up`.
    QRect NewFrameRect(QPoint down, QPoint up) const;

    // Follows the edited character: kind 1 shows it, kind 2 collects it.
    void FollowChar(const GlyphPreviewChar& ch);

    // The copy of the selection: clipboard record and text.
    QByteArray CopyRecord() const;
    QString CopyText() const;
    // Appends the frames of a clipboard record, selected, never exactly over
    // another frame; the number appended.
    int Paste(const QByteArray& record);

private:
    QPoint LastCorner() const { return QPoint(m_client.width() - 10, m_client.height() - 10); }
    QRect ResizedRect(const CGlyphPreviewWaku& frame, int handle, QPoint point) const;
    QPoint GroupOffset(QPoint delta) const;
    bool CoversAnother(const CGlyphPreviewWaku& frame) const;

    PreviewFrameList m_frames;
    QSize m_client{912, 784};
};

// The text of one character: the code as one unit or a surrogate pair, then
// its selector likewise; a glyph-number entry has no text.
QString PreviewCharText(const GlyphPreviewChar& ch);

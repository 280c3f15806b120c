/*
 * Applies mouse, keyboard and clipboard actions to the list of preview frames. List order is
 * stacking order: hit tests walk it from the end, so the last frame counts as the topmost, and
 * pasted frames are appended there. Most editing starts from the selection flags in the frames,
 * which are gathered anew as indexes for each action. A drag begins with HitTest, whose result
 * goes to DragFeedback while the mouse moves and to FinishDrag at the end; only the latter changes
 * frames. Moves keep a frame's top-left corner between 0 and LastCorner().
 */
#include "sysfonts/GlyphPreviewPage.h"

#include "platform/Encodings.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Width in pixels of the strip around a selected frame that also grabs it for moving.
constexpr int kBand = 7;

// Handles run clockwise from the top-left corner, 1, to the middle of the left side, 8. Opposite
// handles share a cursor, so 4 and 8 fall to the default.
int CursorOfHandle(int handle)
{
    switch (handle) {
    case 1:
    case 5: return kCursorSizeNWSE;
    case 2:
    case 6: return kCursorSizeNS;
    case 3:
    case 7: return kCursorSizeNESW;
    default: return kCursorSizeWE;
    }
}

} // namespace

QString PreviewCharText(const GlyphPreviewChar& ch)
{
    // A glyph-number entry has no character: it adds nothing, never a zero unit.
    return ch.nCode == 0 ? QString() : CodePointsToUtf16(ch.nCode, ch.nSelector);
}

int CGlyphPreviewPage::SnapCoordinate(int v)
{
    // 5 becomes 4 and 6 becomes 8. floor keeps the grid even below zero, where integer division
    // would round towards zero: -3 gives -4, not 0.
    return static_cast<int>(std::floor((v + 2) / 4.0)) * 4;
}

QPoint CGlyphPreviewPage::SnapPoint(QPoint point)
{
    return QPoint(SnapCoordinate(point.x()), SnapCoordinate(point.y()));
}

std::vector<int> CGlyphPreviewPage::SelectedFrames() const
{
    std::vector<int> selected;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        if (m_frames[i]->m_bSelected)
            selected.push_back(static_cast<int>(i));
    }
    return selected;
}

void CGlyphPreviewPage::ClearSelection()
{
    for (auto& frame : m_frames)
        frame->m_bSelected = false;
}

void CGlyphPreviewPage::SelectAll()
{
    for (auto& frame : m_frames)
        frame->m_bSelected = true;
}

void CGlyphPreviewPage::DeleteFrame(int index)
{
    if (index >= 0 && index < static_cast<int>(m_frames.size()))
        m_frames.erase(m_frames.begin() + index);
}

void CGlyphPreviewPage::DeleteSelectedFrames()
{
    const std::vector<int> selected = SelectedFrames();
    // Going from the highest index down keeps the remaining ones valid: with 1 and 3 selected,
    // erasing 1 first would shift frame 3 to index 2.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        DeleteFrame(*it);
}

std::vector<int> CGlyphPreviewPage::ClearChars()
{
    std::vector<int> changed;
    for (int index : SelectedFrames()) {
        if (auto* chars = dynamic_cast<CPreview1SizeMultiCodeWaku*>(m_frames[index].get())) {
            chars->m_arrChars.clear();
            changed.push_back(index);
        }
    }
    return changed;
}

// Searches in three passes, each from the topmost frame down: handles and outer bands of selected
// frames, then their insides, then any frame. A selected frame therefore wins over an unselected
// one lying on top of it.
PreviewHit CGlyphPreviewPage::HitTest(QPoint point) const
{
    const int count = static_cast<int>(m_frames.size());
    const bool several = SelectedFrames().size() > 1;
    for (int i = count - 1; i >= 0; --i) {
        const CGlyphPreviewWaku& frame = *m_frames[i];
        if (!frame.m_bSelected)
            continue;
        // Only a kind 2 frame that is selected alone offers handles; with several selected, a drag
        // can only move them.
        if (frame.m_nKind == 2 && !several) {
            for (int handle = 1; handle <= 8; ++handle) {
                if (frame.HandleRect(handle).contains(point))
                    return {i, CursorOfHandle(handle), handle};
            }
        }
        const QRect rect = frame.Rect();
        // The inside is left to the next pass, so the band of a lower selected frame is still
        // found where a higher selected one covers it.
        if (rect.adjusted(-kBand, -kBand, kBand, kBand).contains(point) && !rect.contains(point))
            return {i, kCursorSizeAll, 0};
    }
    for (int i = count - 1; i >= 0; --i) {
        if (m_frames[i]->m_bSelected && m_frames[i]->Rect().contains(point))
            return {i, kCursorSizeAll, 0};
    }
    for (int i = count - 1; i >= 0; --i) {
        if (m_frames[i]->Rect().contains(point))
            return {i, m_frames[i]->m_bSelected ? kCursorSizeAll : kCursorArrow, 0};
    }
    return {};
}

// Moves the edges that belong to the handle to the point, which is first held within the page; a
// corner handle moves two edges. The result can have a negative size when the point passes the
// opposite edge.
QRect CGlyphPreviewPage::ResizedRect(const CGlyphPreviewWaku& frame, int handle, QPoint point) const
{
    point.setX(std::clamp(point.x(), 0, m_client.width()));
    point.setY(std::clamp(point.y(), 0, m_client.height()));
    int left = frame.m_nX, top = frame.m_nY;
    int right = left + frame.m_nWidth, bottom = top + frame.m_nHeight;
    if (handle == 1 || handle == 7 || handle == 8)
        left = point.x();
    if (handle == 3 || handle == 4 || handle == 5)
        right = point.x();
    if (handle == 1 || handle == 2 || handle == 3)
        top = point.y();
    if (handle == 5 || handle == 6 || handle == 7)
        bottom = point.y();
    // right and bottom lie one past the frame, while QRect takes inclusive corners. A frame at x
    // 100 with width 50, pulled by handle 4 to 180, becomes 100 to 179, width 80; pulled to 60 it
    // gets width -40.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Gives one offset for the whole selection, so the frames keep their distances. At least one frame
// must be selected, as the INT_MAX and INT_MIN start values would otherwise enter the sums; both
// callers ask only with two or more.
QPoint CGlyphPreviewPage::GroupOffset(QPoint delta) const
{
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (int index : SelectedFrames()) {
        const CGlyphPreviewWaku& f = *m_frames[index];
        minX = std::min(minX, f.m_nX);
        minY = std::min(minY, f.m_nY);
        maxX = std::max(maxX, f.m_nX);
        maxY = std::max(maxY, f.m_nY);
    }
    const QPoint last = LastCorner();
    int newX = std::max(0, minX + delta.x());
    // With left edges from 20 to 800 and a last corner at 902, a move by 150 gives 170, less the
    // excess of 48, so 122: the offset is 102 and the rightmost frame stops at 902. A move by -50
    // stops at 0, offset -20.
    newX -= std::max(0, maxX + delta.x() - last.x());
    int newY = std::max(0, minY + delta.y());
    newY -= std::max(0, maxY + delta.y() - last.y());
    return QPoint(newX - minX, newY - minY);
}

QRect CGlyphPreviewPage::DragFeedback(const PreviewHit& hit, QPoint down, QPoint point) const
{
    const std::vector<int> selected = SelectedFrames();
    if (selected.empty() || hit.frame < 0)
        return QRect();
    const QPoint delta = point - down;
    if (selected.size() > 1) {
        QRect united;
        for (int index : selected)
            united |= m_frames[index]->Rect();
        return united.translated(GroupOffset(delta));
    }
    const CGlyphPreviewWaku& frame = *m_frames[selected.front()];
    // The raw rectangle is shown here; the flip and the minimum size are applied only by
    // FinishDrag.
    if (hit.handle != 0)
        return ResizedRect(frame, hit.handle, point);
    const QPoint last = LastCorner();
    // Uses the same limits as the move in FinishDrag, so the outline shows where the frame will
    // land. From x 880 a move by 50 stops at 902 on a page 912 wide, leaving 10 pixels in view.
    return QRect(std::min(std::max(0, frame.m_nX + delta.x()), last.x()),
                 std::min(std::max(0, frame.m_nY + delta.y()), last.y()), frame.m_nWidth, frame.m_nHeight);
}

bool CGlyphPreviewPage::FinishDrag(const PreviewHit& hit, QPoint down, QPoint point)
{
    const std::vector<int> selected = SelectedFrames();
    const QPoint delta = point - down;
    // Movement of at most one pixel on both axes counts as a click and changes nothing. The arrow
    // cursor means the drag did not start on something that can be moved.
    if (selected.empty() || hit.cursor == kCursorArrow || (std::abs(delta.x()) <= 1 && std::abs(delta.y()) <= 1))
        return false;
    if (selected.size() > 1) {
        const QPoint offset = GroupOffset(delta);
        for (int index : selected) {
            m_frames[index]->m_nX += offset.x();
            m_frames[index]->m_nY += offset.y();
        }
        return true;
    }
    CGlyphPreviewWaku& frame = *m_frames[selected.front()];
    const QPoint last = LastCorner();
    if (hit.handle == 0) {
        frame.m_nX = std::min(std::max(0, frame.m_nX + delta.x()), last.x());
        frame.m_nY = std::min(std::max(0, frame.m_nY + delta.y()), last.y());
        return true;
    }
    // Dragged past the opposite edge, the frame flips.
    const QRect rect = ResizedRect(frame, hit.handle, point).normalized();
    frame.m_nX = std::min(rect.x(), last.x());
    frame.m_nY = std::min(rect.y(), last.y());
    // A frame squeezed to 3 pixels gets 10, so it stays large enough to grab.
    frame.m_nWidth = std::max(rect.width(), 10);
    frame.m_nHeight = std::max(rect.height(), 10);
    return true;
}

std::vector<int> CGlyphPreviewPage::Nudge(PreviewNudge direction, bool ctrl, bool shift)
{
    // Ctrl takes precedence when both keys are held.
    const int step = ctrl ? 1 : (shift ? 8 : 4);
    const QPoint last = LastCorner();
    std::vector<int> moved;
    for (int index : SelectedFrames()) {
        CGlyphPreviewWaku& f = *m_frames[index];
        const bool horizontal = direction == PreviewNudge::left || direction == PreviewNudge::right;
        // The reference lets the same arithmetic below work on either coordinate.
        int& v = horizontal ? f.m_nX : f.m_nY;
        const int limit = horizontal ? last.x() : last.y();
        if (direction == PreviewNudge::left || direction == PreviewNudge::up) {
            // A frame already at the edge is left out of the result while the others still move,
            // so frames nudged together can close up.
            if (v <= 0)
                continue;
            v -= step;
            // Lands on a multiple of the step: from 13 with step 4, left gives 9 and then 8. From
            // 3 it gives -1, whose remainder is -1, and so 0.
            v = std::max(0, v - v % step);
        } else {
            if (v >= limit)
                continue;
            v += step;
            // From 13 with step 4 this gives 17 and then 16. The limit itself need not be a
            // multiple: from 900 with step 8 the result is 904, cut to 902.
            v = std::min(limit, v - v % step);
        }
        moved.push_back(index);
    }
    return moved;
}

QRect CGlyphPreviewPage::NewFrameRect(QPoint down, QPoint up) const
{
    const QPoint topLeft(std::min(down.x(), up.x()), std::min(down.y(), up.y()));
    const int dx = std::abs(up.x() - down.x()), dy = std::abs(up.y() - down.y());
    // A horizontal movement below 2 counts as a click and gives a quarter of the page each way,
    // 228 by 196 on a page of 912 by 784.
    if (dx < 2)
        return QRect(topLeft, QSize(m_client.width() / 4, m_client.height() / 4));
    return QRect(topLeft, QSize(std::max(10, dx), std::max(10, dy)));
}

void CGlyphPreviewPage::FollowChar(const GlyphPreviewChar& ch)
{
    for (auto& frame : m_frames) {
        if (auto* one = dynamic_cast<CPreview1CodeMultiSizeWaku*>(frame.get())) {
            // A frame with a fixed character or list is left alone; the others follow the edited
            // character.
            if (!one->m_bFixedChar)
                one->SetCurrentChar(ch.nCode, ch.nSelector, ch.nGlyph);
        } else if (auto* chars = dynamic_cast<CPreview1SizeMultiCodeWaku*>(frame.get())) {
            if (!chars->m_bFixedChars)
                chars->AddCurrentChar(ch.nCode, ch.nSelector, ch.nGlyph);
        }
    }
}

QByteArray CGlyphPreviewPage::CopyRecord() const
{
    std::vector<const CGlyphPreviewWaku*> selected;
    for (int index : SelectedFrames())
        selected.push_back(m_frames[index].get());
    return WritePreviewClipboard(selected);
}

QString CGlyphPreviewPage::CopyText() const
{
    QStringList texts;
    for (int index : SelectedFrames()) {
        QString text;
        auto append = [&text](const GlyphPreviewChar& ch) {
            text += PreviewCharText(ch);
            // Code 13 gets a line feed after it, so a line end within a frame is copied as CR LF,
            // while separate frames are joined by a lone LF.
            if (ch.nCode == 13)
                text += QLatin1Char('\n');
        };
        if (const auto* one = dynamic_cast<const CPreview1CodeMultiSizeWaku*>(m_frames[index].get()))
            append(one->Char());
        else if (const auto* chars = dynamic_cast<const CPreview1SizeMultiCodeWaku*>(m_frames[index].get()))
            std::for_each(chars->m_arrChars.begin(), chars->m_arrChars.end(), append);
        texts.append(text);
    }
    return texts.join(QLatin1Char('\n'));
}

// Only an identical rectangle counts; a partial overlap is accepted.
bool CGlyphPreviewPage::CoversAnother(const CGlyphPreviewWaku& frame) const
{
    return std::any_of(m_frames.begin(), m_frames.end(),
                       [&frame](const auto& other) { return other->Rect() == frame.Rect(); });
}

int CGlyphPreviewPage::Paste(const QByteArray& record)
{
    // The old selection is cleared even when the record yields no frame, in which case 0 is
    // returned.
    PreviewFrameList pasted = ReadPreviewClipboard(record);
    ClearSelection();
    const QPoint last = LastCorner();
    for (auto& frame : pasted) {
        // A copy of a frame at 40,40 moves to 50,50, and on to 60,60 if an equal one lies there
        // too. Each pass moves further from the finitely many frames on the page, so the loop
        // ends.
        while (CoversAnother(*frame)) {
            frame->m_nX += 10;
            frame->m_nY += 10;
        }
        frame->m_nX = std::min(frame->m_nX, last.x());
        frame->m_nY = std::min(frame->m_nY, last.y());
        frame->m_bSelected = true;
        // Appending within the loop makes later frames of the same record avoid this one as well.
        m_frames.push_back(std::move(frame));
    }
    // The pointers have been moved out, but the vector keeps its length, so this is still the
    // number appended.
    return static_cast<int>(pasted.size());
}

#pragma once
// A message as a box shows it. A box is as tall as its text: past a
// screenful its buttons would leave the screen, and a run of characters
// without a place to break (a long number, a name without spaces) would
// widen it past the screen and take long to lay out. So a long text shows
// its beginning (at most 15 lines of at most 200 characters, 1,000 in all,
// then "…"), with an invisible break opportunity in every long run; the
// whole text stays readable, and copyable, in the box's scrolled details,
// folded into lines of 200 characters (see FoldedMessageText).

#include <QString>

struct BoundedMessageText {
    QString shown;
    bool cut = false; // part of the text is left out: offer it whole in the details
};

BoundedMessageText BoundMessageText(const QString& text);

// The whole text for a scrolled details view, its lines folded at 200
// characters: a text view lays out a paragraph whole, however long, and one
// of a million characters holds the window for many seconds, where short
// lines are laid out only as they scroll into view.
QString FoldedMessageText(const QString& text);

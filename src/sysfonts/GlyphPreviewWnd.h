#pragma once
// The floating preview window of the font: the least the font document needs
// until the preview is built. It is created for the main frame, remembers
// that it follows the current character, and closes as a window does; the
// sample text and its layout come with the preview.

#include <QWidget>

class CGlyphPreviewWnd : public QWidget {
public:
    CGlyphPreviewWnd();
    ~CGlyphPreviewWnd() override;

    // Creates the window titled "プレビュー - " and the font's name; 0 on failure.
    int CreatePreviewWindow(QWidget* mainFrame, const QString& fontName, int flag);
    // Shows the window at its saved placement.
    void RestoreWindowPlacement();
    // Takes the main frame's current character and repaints.
    void UpdateCurrentChar();

    int CharUpdates() const { return m_charUpdates; }

private:
    int m_charUpdates = 0;
};

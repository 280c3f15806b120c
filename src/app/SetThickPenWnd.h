#pragma once
// The thick pencil's small floating window "太鉛筆の設定": one box of seven
// widths. The main frame owns it, creates it the first time the thick pencil
// is chosen and asks it for the chosen entry. Its entry ("PenSize") and its
// place ("WindowPos", relative to the main window's client area) are kept
// in the section "SetThickPenWnd" when it is destroyed and restored when it
// is created; a stored place off the screens is moved back onto the nearest
// one, its whole frame on its free area.

#include <QPoint>
#include <QWidget>

class QComboBox;

class CSetThickPenWnd : public QWidget {
    Q_OBJECT
public:
    CSetThickPenWnd();
    ~CSetThickPenWnd() override;

    // Builds the window over the main frame and shows it; false when there
    // is no main frame to own it.
    bool Create(QWidget* mainFrame);
    // The chosen entry, 0 ("極細") to 6 ("極太").
    int GetCurSel() const;
    QComboBox* comboBox() const { return m_combo; }

    // The stored place, when "WindowPos" holds two numbers.
    static bool LoadWindowPos(QPoint* pos);
    static void SaveWindowPos(int x, int y);

    static constexpr int kDefaultEntry = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnDestroy();

    QComboBox* m_combo = nullptr;
    bool m_bCreated = false;
};

#pragma once
// The point table's cell editor: digits, Backspace and the signs. The keys
// that move between cells (Tab, Enter, Page Up, Page Down, End, Home, Up,
// Down) do not reach the field: each is sent to the parent window as
// WM_USER+104 with the key's Windows virtual-key code and 0.

#include <QLineEdit>

#include <optional>

class CTabEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr unsigned kMoveMessage = 0x0400 + 104;

    explicit CTabEdit(QWidget* parent = nullptr);

    static bool Accepts(QChar c);
    // The virtual-key code of a key that moves between cells.
    static std::optional<unsigned> MoveKeyCode(int qtKey);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool SendMoveKey(int qtKey);
};

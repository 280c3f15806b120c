#pragma once
// The related-character (radical) window: the least the font document needs
// until the character tables are built. It follows one character; its list
// of related characters comes with the character tables.

#include <QWidget>

#include <cstdint>

class CBushuRelationshipWnd : public QWidget {
public:
    explicit CBushuRelationshipWnd(QWidget* parent = nullptr);
    ~CBushuRelationshipWnd() override;

    // Creates the window for a character (Unicode).
    bool Update(bool create, uint32_t unicode, QWidget* parentFrame, int flags);
    // Shows the window at the placement saved in section "BushuRelationshipWnd".
    void ShowAtSavedPlacement();
    // Follows the character; codeKind -1 leaves the code kind as it is.
    void SetCharacter(uint32_t unicode, int codeKind);

    uint32_t Character() const { return m_unicode; }

private:
    uint32_t m_unicode = 0;
    int m_codeKind = 3;
};

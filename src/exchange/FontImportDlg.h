#pragma once
// The glyph-import dialog, "グリフ取り込み": a list of the installed
// scalable fonts, the character to import and its variation selector. OK
// checks the character (one character, optionally with a variation
// selector) and that the chosen font has it; every refusal keeps the dialog
// open with its input. The checks live in plain functions tests call directly.

#include <QDialog>
#include <QString>

#include <cstdint>

class QLineEdit;
class QListWidget;

// The character box's text decoded: code and selector (0 for none), or the
// message that refuses it.
struct ImportCharacter {
    uint32_t code = 0;
    uint32_t selector = 0;
    QString error;
};
ImportCharacter DecodeImportCharacter(const QString& text);

// Whether the face has the character (with its selector). With a selector
// the face lacks but the plain character present, the user is asked whether
// to go on without it (the selector is then cleared). False after the
// refusal's message, if any.
bool CheckImportCharacter(const QString& faceName, ImportCharacter& character);

class CFontImportDlg : public QDialog {
public:
    // The dialog starts on `faceName` with the character text preset.
    CFontImportDlg(const QString& faceName, const QString& characterText, QWidget* parent = nullptr);

    // The stand-in runner answers in tests; otherwise the dialog runs.
    int DoModal();
    // OK: decodes and checks; the dialog closes only when both pass.
    void OnOK();

    QString FaceName() const;
    uint32_t Code() const { return m_code; }
    uint32_t Selector() const { return m_selector; }
    QListWidget* fontList() const { return m_fonts; }
    QLineEdit* characterBox() const { return m_character; }

private:
    QListWidget* m_fonts = nullptr;
    QLineEdit* m_character = nullptr;
    uint32_t m_code = 0;
    uint32_t m_selector = 0;
};

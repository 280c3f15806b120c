#pragma once
// The glyph-import dialog, "グリフ取り込み": the installed-font dialog with
// a box for the character to import and its variation selector, drawn in
// the chosen face: the dialog watches the family, style and script lists and
// redraws the box once their change is done (WM_USER+201). OK
// checks the character (one character, optionally with a variation
// selector) and that the chosen font has it; every refusal keeps the dialog
// open with its input. The checks live in plain functions tests call directly.

#include "exchange/KvFontDialog.h"

#include <QString>

#include <cstdint>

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
// refusal's message, if any. The face is a face name, or a face of the
// installed-font list.
bool CheckImportCharacter(const QString& faceName, ImportCharacter& character);
bool CheckImportCharacter(const InstalledFace& face, ImportCharacter& character);

class CFontImportDlg : public CKvFontDialog {
public:
    // The dialog starts on `faceName` with the character text preset.
    CFontImportDlg(const QString& faceName, const QString& characterText, QWidget* parent = nullptr);

    // The stand-in runner answers in tests; otherwise the dialog runs.
    int DoModal();
    // OK: decodes and checks; the dialog closes only when both pass.
    void OnOK() override;

    uint32_t Code() const { return m_code; }
    uint32_t Selector() const { return m_selector; }

protected:
    bool event(QEvent* event) override;

private:
    // WM_USER+201: the box takes the chosen face, 24 pixels high at 96 dpi.
    void OnUpdateCharFont();

    uint32_t m_code = 0;
    uint32_t m_selector = 0;
};

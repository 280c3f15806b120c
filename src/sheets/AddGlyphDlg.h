#pragma once
// "グリフ追加": glyphs for a group given as text (characters, "@id;",
// "uniXXXX;"), typed or picked in the glyph table.

#include "sheets/KerningGroupTable.h"

#include <QDialog>

class CKivrelDoc;
class QPlainTextEdit;

class CAddGlyphDlg : public QDialog {
    Q_OBJECT
public:
    CAddGlyphDlg(CKivrelDoc& document, QWidget* parent = nullptr);

    bool m_bVertical = false;
    // Every glyph of these groups is offered crossed out in the glyph table.
    KerningGroupTable m_groups;
    QString m_strText;

    void accept() override;

private:
    void OnPick();

    CKivrelDoc& m_doc;
    QPlainTextEdit* m_edit = nullptr;
};

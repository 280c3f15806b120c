#pragma once
// "書体名文字へのグリフ取り込み": the font dialog with the caller's
// explanation above the lists; the family chosen gives the outlines of the
// characters of the font's family name.

#include "exchange/KvFontDialog.h"

class CImportNameGlyphDlg : public CKvFontDialog {
    Q_OBJECT
public:
    CImportNameGlyphDlg(const QString& text, const QString& faceName, QWidget* parent = nullptr);
    int DoModal();
};

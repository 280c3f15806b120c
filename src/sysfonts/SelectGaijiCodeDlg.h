#pragma once
// The gaiji code picker: the least the font document needs until the gaiji
// support is built. ModalRunner<CSelectGaijiCodeDlg> answers for the user
// until its window exists; without a runner it is cancelled.

#include <QString>

#include <cstdint>

class CSelectGaijiCodeDlg {
public:
    // 1 after OK, otherwise 2.
    int DoModal();

    // In: the gaiji font file name, the display's code kind (0 Shift-JIS,
    // otherwise Unicode), the glyph count, the document's file name and the
    // starting code. Out: the chosen code and the possibly changed kind.
    QString m_strFontFile;
    int m_nCodeKind = 1;
    int m_nGlyphs = 0;
    QString m_strFileName;
    uint32_t m_dwCode = 0;
};

#pragma once
// The kerning sheet: the per-character page and the group page. Until its
// pages are built it only carries what the document gives it, and
// ModalRunner<CKerningSheet> answers for the user (cancelled without one).

#include "sheets/CBPropertySheet.h"

class CKivrelDoc;

class CCharKerningPage {
public:
    void SetDocument(CKivrelDoc* document) { m_pDoc = document; }
    void SetCurrentGlyph(int glyph) { m_nGlyph = glyph; }
    void SetHorizontalOnly(int flag) { m_bHorizontalOnly = flag; }

    CKivrelDoc* m_pDoc = nullptr;
    int m_nGlyph = 0;
    int m_bHorizontalOnly = 0;
};

class CGroupKerningPage {
public:
    void SetDocument(CKivrelDoc* document) { m_pDoc = document; }
    void SetHorizontalOnly(int flag) { m_bHorizontalOnly = flag; }

    CKivrelDoc* m_pDoc = nullptr;
    int m_bHorizontalOnly = 0;
};

class CKerningSheet : public CCBPropertySheet {
public:
    explicit CKerningSheet(const QString& caption) : CCBPropertySheet(caption) { SetNoApplyButton(); }
    int DoModalWithFont(const QString& faceName, int pointSize) override;

    CCharKerningPage m_charPage;
    CGroupKerningPage m_groupPage;
};

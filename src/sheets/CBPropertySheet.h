#pragma once
// The property sheets the font document runs: the least the document needs
// until the property sheets are built. Each carries the values it is given
// and hands back; its pages are only named. Until their windows exist,
// ModalRunner<sheet class> answers for the user, and without a runner a sheet
// is cancelled (the new-font wizard instead finishes with what it proposes,
// so that new fonts can be made at all).

#include "model/FontInfoValues.h"

#include <QString>
#include <QStringList>

class CKivrelDoc;

// Modal results of the sheets.
inline constexpr int ID_WIZFINISH = 12325;

class CCBPropertySheet {
public:
    explicit CCBPropertySheet(const QString& caption = QString(), QStringList pages = {});
    virtual ~CCBPropertySheet();

    // Runs the sheet with every page in that dialog font.
    virtual int DoModalWithFont(const QString& faceName, int pointSize) = 0;

    int GetPageCount() const { return int(m_pages.size()); }
    void RemovePage(int index);

    QString m_strCaption;
    QStringList m_pages;
    QString m_strDialogFont;
    int m_nDialogFontSize = 0;

protected:
    void RememberFont(const QString& faceName, int pointSize);
};

// The new-font wizard: the character collection (0 Adobe-Japan1-3,
// 1 Adobe-Japan1-4, 2 Adobe-Japan1-7), the base line and the names.
class CNewFontSheet : public CCBPropertySheet {
public:
    CNewFontSheet();
    int DoModalWithFont(const QString& faceName, int pointSize) override;

    int m_nKind = 0;
    int m_nAscent = 880;
    int m_nDescent = 120;
    QString m_strFullNameJ;
    QString m_strFullNameE;
    QString m_strCopyrightJ;
    QString m_strCopyrightE;
    QString m_strVersion;
};

// The font-information sheet.
class CFontInfoSheet : public CCBPropertySheet {
public:
    explicit CFontInfoSheet(const QString& caption);
    int DoModalWithFont(const QString& faceName, int pointSize) override;

    FontInfoValues m_values;
};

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

// The kerning sheet: the per-character page and the group page.
class CKerningSheet : public CCBPropertySheet {
public:
    explicit CKerningSheet(const QString& caption);
    int DoModalWithFont(const QString& faceName, int pointSize) override;

    CCharKerningPage m_charPage;
    CGroupKerningPage m_groupPage;
};

#pragma once
// The new-font wizard: the character collection, the base line and the
// names of a new Japanese font, one page at a time. The document fills
// m_values with its proposals and uses them after Finish.

#include "model/DocumentWindows.h"
#include "sheets/CBPropertySheet.h"
#include "sheets/NewFontBaseLinePage.h"
#include "sheets/NewFontKindPage.h"
#include "sheets/NewFontNamePage.h"

class CNewFontSheet : public CCBPropertySheet {
    Q_OBJECT
public:
    explicit CNewFontSheet(QWidget* parent = nullptr);
    int DoModalWithFont(const QString& faceName, int pointSize) override;

    NewFontValues m_values;
    CNewFontKindPage m_kindPage;
    CNewFontBaseLinePage m_baseLinePage;
    CNewFontNamePage m_namePage;
};

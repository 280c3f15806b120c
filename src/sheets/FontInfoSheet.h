#pragma once
// The font-information sheet: the names, the vertical metrics and the weight
// of the open font. The document fills m_values before the sheet is shown
// and takes them back when it ends with OK; the pages write into them as
// they are left, so Cancel leaves the document's copy untouched.

#include "model/FontInfoValues.h"
#include "sheets/CBPropertySheet.h"
#include "sheets/FontAscentDescentPage.h"
#include "sheets/FontNamePage.h"
#include "sheets/FontOthersPage.h"

class CFontInfoSheet : public CCBPropertySheet {
    Q_OBJECT
public:
    explicit CFontInfoSheet(const QString& caption, QWidget* parent = nullptr);
    // Shows the metrics page only (gaiji fonts).
    void RemoveNamePages();
    int DoModalWithFont(const QString& faceName, int pointSize) override;

    FontInfoValues m_values;
    CFontAscentDescentPage m_metricsPage;
    CFontNamePage m_namePage;
    CFontOthersPage m_othersPage;
};

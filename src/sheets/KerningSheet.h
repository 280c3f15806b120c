#pragma once
// The kerning sheet: the per-character page and the class page, OK and
// Cancel without Apply. Both pages edit copies of the document's stores and
// write them back on OK; Cancel leaves the document as it was. Tests of the
// callers may answer for the user through ModalRunner<CKerningSheet>.

#include "sheets/CBPropertySheet.h"
#include "sheets/CharKerningPage.h"
#include "sheets/GroupKerningPage.h"

class CKerningSheet : public CCBPropertySheet {
    Q_OBJECT
public:
    explicit CKerningSheet(const QString& caption, QWidget* parent = nullptr, int startPage = 0);
    explicit CKerningSheet(unsigned captionId, QWidget* parent = nullptr, int startPage = 0);
    int DoModalWithFont(const QString& faceName, int pointSize) override;

    CCharKerningPage m_charPage;
    CGroupKerningPage m_groupPage;

protected:
    // Refuses, saying why, work that would leave the font unable to save.
    void OnOK() override;

private:
    // Each page's capacity check counts the other page's unsaved work.
    void ShareWork();
    // Why the pages' work could not be saved; empty when it could, or
    // when it changes nothing.
    QString UnsaveableWork() const;
};

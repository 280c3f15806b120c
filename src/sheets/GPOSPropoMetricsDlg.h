#pragma once
// "GPOSテーブルのプロポーショナルメトリクス一覧": the font's 'palt' or 'vpal'
// entries, one row per glyph, read-only, with a preview of the chosen glyph
// and a save to a tab-separated UTF-16 text file. It works on copies of the
// document's stores made before it runs.

#include "formats/GposRecords.h"

#include <QDialog>

#include <vector>

class CGPOSPropoPreviewGypyh;
class CKivrelDoc;
class CMyListCtrl;
class QRadioButton;

class CGPOSPropoMetricsDlg : public QDialog {
public:
    explicit CGPOSPropoMetricsDlg(QWidget* parent = nullptr);
    ~CGPOSPropoMetricsDlg() override;

    // Before the dialog runs: the stores' copies and the document.
    std::vector<GPOS_palt> m_aPalt;
    std::vector<GPOS_vpal> m_aVpal;
    void SetDocument(CKivrelDoc* doc) { m_pDoc = doc; }

    int DoModal();
    // Fills the list from the ticked store, keeping the chosen glyph.
    void FillList(bool vertical);
    void OnSave();

    CMyListCtrl* list() const { return m_list; }
    CGPOSPropoPreviewGypyh* preview() const { return m_preview; }
    QRadioButton* horizontalButton() const { return m_horizontal; }
    QRadioButton* verticalButton() const { return m_vertical; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Prepare();
    void ShowRowInPreview();
    QString GlyphText(int glyph) const;
    // The glyph's CID, as the list and the file show it.
    int GlyphCid(int glyph) const;

    CKivrelDoc* m_pDoc = nullptr;
    bool m_bReady = false;
    CMyListCtrl* m_list = nullptr;
    CGPOSPropoPreviewGypyh* m_preview = nullptr;
    QRadioButton* m_horizontal = nullptr;
    QRadioButton* m_vertical = nullptr;
};

#pragma once
// The per-character kerning page: the horizontal ('kern') or vertical
// ('vkrn') pairs of the font in a list, a character box whose glyphs (up to
// five) get one value box per adjacent pair, and a preview of that string
// without and with kerning. Typing a value creates, changes or, with 0 or an
// empty box, removes a pair. The page works on rows over the stores (CCharKerningWork);
// the document's stores change only when the sheet ends with OK.

#include "model/GposLeftOutNotice.h"
#include "sheets/CharKerningWork.h"
#include "sheets/PropertyPage.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

class CFlatTableView;
class CKernPairModel;
class CKerningPreview;
class CKivrelDoc;
class CNumericEdit;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CCharKerningPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CCharKerningPage(QWidget* parent = nullptr);

    void SetDocument(CKivrelDoc* document) { m_pDoc = document; }
    void SetCurrentGlyph(int glyph) { m_nGlyph = uint16_t(glyph); }
    void SetHorizontalOnly(int flag) { m_bHorizontalOnly = flag != 0; }
    // What the sheet's other page would write on OK, for the capacity check
    // of every pair this page adds.
    void SetOtherPageWork(std::function<void(GposStoreSnapshot&)> work) { m_otherPageWork = std::move(work); }
    // This page's pairs as OK would write them, once the page has been shown.
    void PutWorkInto(GposStoreSnapshot& stores) const;

    void OnInitDialog() override;
    bool OnApply() override;

    // For the list file and the tests: what the page shows now.
    bool IsVertical() const { return m_bVertical; }
    const std::vector<uint16_t>& GlyphString() const { return m_glyphs; }
    const CCharKerningWork& Work() const { return m_work; }
    CKerningPreview* Preview() const { return m_preview; }

    // What the user can take back for the work to fit: the first pair it
    // changed, with the language systems that kern it, or the class page's
    // work where it changed no pair.
    QString ChangeToUndoText() const;

    void RebuildPairList(bool seed);
    void ShowListPair(int index);
    void RefreshValueEdits(bool reparse);
    void CommitValueEdits();
    void ApplyToDocument();
    void SaveSettings();

private:
    void BuildControls();
    QGridLayout* BuildFields();
    void ReadSettings();
    void FillPairRows();
    QString GlyphText(uint16_t glyph) const;
    QString GlyphTextOrId(uint16_t glyph) const;
    CKernPairRows& Pairs() { return m_work.Pairs(m_bVertical); }
    // Whether the font could store the shown orientation's pairs as `rows`,
    // beside everything else the sheet and the document hold.
    bool FitsInFont(const CKernPairRows& rows) const;
    // Whether the font could store the pair at this value; when not, says
    // so, naming the pair and the language systems that kern it, and puts
    // the pair back as it was before its boxes were typed into.
    bool ChangeThatFits(uint16_t first, uint16_t second, int16_t value);
    // The pair set (0: taken out) in the working pairs and the list.
    void PutPair(uint16_t first, uint16_t second, int16_t value);
    // The glyph string shown; a new one starts the boxes' typing afresh.
    void SetGlyphString(std::vector<uint16_t> glyphs);
    void SetBoxText(QLineEdit* edit, const QString& text);
    void SelectRow(int row);
    void ShowValueBoxes(int count);
    void UpdatePreview();
    void UpdateProportionalCheck();
    void SetCharacterText(const QString& text);

    void OnOrientation(bool vertical);
    void OnFilterClicked();
    void OnPickGlyphs();
    void OnValueEdited(int box);
    void OnSizeEdited();
    void OnListSelection();
    void OnExport();
    void OnImport();

    CKivrelDoc* m_pDoc = nullptr;
    uint16_t m_nGlyph = 0;
    bool m_bHorizontalOnly = false;
    bool m_bVertical = false;
    bool m_bInitialised = false;
    bool m_bValueGuard = false;
    bool m_bTextGuard = false;
    bool m_bListGuard = false;
    CCharKerningWork m_work;
    std::function<void(GposStoreSnapshot&)> m_otherPageWork;
    std::vector<uint16_t> m_glyphs;
    // The value (0: none) each pair of the glyph string had before its box
    // was typed into, or last took: what a refused value puts back, so that
    // the sign or the emptied box on the way to it does not stay.
    std::map<std::pair<uint16_t, uint16_t>, int16_t> m_typedFrom;
    GposLeftOutNotice m_leftOut;

    QRadioButton* m_horizontalRadio = nullptr;
    QRadioButton* m_verticalRadio = nullptr;
    QCheckBox* m_filterCheck = nullptr;
    // The pairs as a list that makes its rows as they are drawn.
    CFlatTableView* m_list = nullptr;
    CKernPairModel* m_pairModel = nullptr;
    QLineEdit* m_charEdit = nullptr;
    std::array<CNumericEdit*, 4> m_valueEdits{};
    std::array<QLabel*, 4> m_valueLabels{};
    // Each value box with its arrows.
    std::array<QWidget*, 4> m_valueFields{};
    QCheckBox* m_proportionalCheck = nullptr;
    CNumericEdit* m_sizeEdit = nullptr;
    CKerningPreview* m_preview = nullptr;
};

#pragma once
// The class kerning page: the class-based kerning sets of one orientation,
// the class pairs of the chosen set with their values, the glyphs of the
// selected pair's two classes and a preview of one glyph of each. Classes are
// edited in the group editor and pairs added in the pair dialog. The page
// works on copies of the document's class stores and writes them back, the
// classes numbered compactly, when the sheet ends with OK.

#include "model/GposLeftOutNotice.h"
#include "model/GposSaveState.h"
#include "sheets/KerningClassSets.h"
#include "sheets/PropertyPage.h"

#include <functional>
#include <vector>

class CClassPairModel;
class CFlatTableView;
class CGlyphListModel;
class CGroupKerningPreview;
class CKivrelDoc;
class CNumericEdit;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class CGroupKerningPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CGroupKerningPage(QWidget* parent = nullptr);

    void SetDocument(CKivrelDoc* document) { m_pDoc = document; }
    void SetHorizontalOnly(int flag) { m_bHorizontalOnly = flag != 0; }
    // What the sheet's other page would write on OK, for the capacity check
    // of every group edit.
    void SetOtherPageWork(std::function<void(GposStoreSnapshot&)> work) { m_otherPageWork = std::move(work); }
    // This page's sets as OK would write them, once the page has been shown.
    void PutWorkInto(GposStoreSnapshot& stores) const;

    void OnInitDialog() override;
    bool OnApply() override;

    // What the pair dialog and the group editor ask of the page.
    int FindClassPair(uint16_t firstClass, uint16_t secondClass) const;
    const KerningGroupTable& FirstGroups() const { return m_first.groups; }
    const KerningGroupTable& SecondGroups() const { return m_second.groups; }
    bool IsVertical() const { return m_bVertical; }
    CKivrelDoc* Document() const { return m_pDoc; }

    std::vector<KerningClassPairValues>& Sets() { return m_bVertical ? m_vertical : m_horizontal; }
    int CurrentSet() const { return m_nCurrentSet; }
    CGroupKerningPreview* Preview() const { return m_preview; }

private:
    void BuildControls();
    void BuildLists(class QGridLayout* grid);
    KerningClassPairValues* Current();
    int SelectedPair() const;
    void LoadSetClasses(int index);
    void ShowSet(int index);
    void ShowPairClasses(int pair);
    // Shows a class's glyphs in a side's box, the first chosen; -1: none.
    void ShowGroupGlyphs(bool firstSide, int group);
    void FillForOrientation();
    void SetOrientationTexts();
    void UpdateProportionalCheck();
    void UpdatePreview();
    void SelectPairRow(int row);

    void OnOrientation(bool vertical);
    void OnSetChosen();
    void OnPairSelected();
    void OnValueEdited();
    void OnAddPair();
    void OnDeletePair();
    void OnEditGroups(bool firstSide);
    // Whether the font could store the sets with the current set replaced by
    // `edited`, beside everything else the sheet and the document hold.
    bool FitsInFont(const KerningClassPairValues& edited) const;
    void OnAddSet();
    void OnDeleteSet();

    CKivrelDoc* m_pDoc = nullptr;
    bool m_bHorizontalOnly = false;
    bool m_bVertical = false;
    bool m_bInitialised = false;
    bool m_bGuard = false;
    std::vector<KerningClassPairValues> m_horizontal;
    std::vector<KerningClassPairValues> m_vertical;
    ClassSetsAsRead m_horizontalAsRead;
    ClassSetsAsRead m_verticalAsRead;
    SetSideClasses m_first;
    SetSideClasses m_second;
    int m_nCurrentSet = 0;
    std::function<void(GposStoreSnapshot&)> m_otherPageWork;
    GposLeftOutNotice m_leftOut;

    QRadioButton* m_horizontalRadio = nullptr;
    QRadioButton* m_verticalRadio = nullptr;
    QListWidget* m_setList = nullptr;
    // The lists make their rows as they are drawn.
    CFlatTableView* m_pairList = nullptr;
    CFlatTableView* m_firstGlyphs = nullptr;
    CFlatTableView* m_secondGlyphs = nullptr;
    CClassPairModel* m_pairModel = nullptr;
    CGlyphListModel* m_firstModel = nullptr;
    CGlyphListModel* m_secondModel = nullptr;
    QLabel* m_firstLabel = nullptr;
    QLabel* m_secondLabel = nullptr;
    CNumericEdit* m_valueEdit = nullptr;
    QPushButton* m_deletePair = nullptr;
    QPushButton* m_editFirst = nullptr;
    QPushButton* m_editSecond = nullptr;
    QPushButton* m_deleteSet = nullptr;
    std::vector<QPushButton*> m_setButtons;
    QCheckBox* m_proportionalCheck = nullptr;
    CGroupKerningPreview* m_preview = nullptr;
};

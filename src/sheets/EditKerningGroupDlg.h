#pragma once
// "グループ編集": the groups of one side of a class-kerning set. Groups are
// added by number, filled with glyphs typed or picked in the glyph table
// (a glyph belongs to one group of the side at most), and emptied or
// deleted; the second side can be made the same as the first. OK refuses to
// close while a group has no glyph.

#include "sheets/KerningGroupTable.h"

#include <QDialog>

#include <optional>

class CGlyphPreviewCtrl;
class CKivrelDoc;
class QCheckBox;
class QListWidget;
class QPushButton;
class QTreeWidget;

class CEditKerningGroupDlg : public QDialog {
    Q_OBJECT
public:
    CEditKerningGroupDlg(CKivrelDoc& document, QWidget* parent = nullptr);

    bool m_bVertical = false;
    bool m_bHideSameAs = false;
    bool m_bSameAs = false;
    bool m_bProportional = false;
    int m_nRequestedGroup = -1;
    KerningGroupTable m_groups;
    // The first side's groups, copied when the second side is made the same.
    const KerningGroupTable* m_pFirstSide = nullptr;

    uint16_t CurrentGroup() const { return m_nCurrent.value_or(0); }
    CGlyphPreviewCtrl* Preview() const { return m_preview; }

    int exec() override;
    void accept() override;

private:
    QPushButton* MakeButton(const QString& text, int id);
    void InitDialog();
    void FillGroupList();
    void FillGlyphList();
    void MakeCurrent(std::optional<uint16_t> group);
    void UpdateButtons();
    std::vector<uint16_t>* CurrentMembers();

    void OnGroupChosen();
    void OnGlyphChosen();
    void OnAddGroup();
    void OnDeleteGroup();
    void OnAddGlyphs();
    void OnDeleteGlyph();
    void OnPickGlyphs();
    void OnSameAs(bool checked);

    CKivrelDoc& m_doc;
    std::optional<uint16_t> m_nCurrent;
    bool m_bGuard = false;
    QListWidget* m_groupList = nullptr;
    QTreeWidget* m_glyphList = nullptr;
    CGlyphPreviewCtrl* m_preview = nullptr;
    QCheckBox* m_sameAsCheck = nullptr;
    QPushButton* m_addGroup = nullptr;
    QPushButton* m_deleteGroup = nullptr;
    QPushButton* m_addGlyphs = nullptr;
    QPushButton* m_deleteGlyph = nullptr;
    QPushButton* m_pickGlyphs = nullptr;
};

/*
 * Lets the user edit one table of numbered kerning groups, held in the public m_groups, which the
 * handlers change directly. The caller sets the public members first and then calls exec(), which
 * fills the controls from them. m_nCurrent names the group being shown; after a change the lists
 * are refreshed from m_groups and UpdateButtons() sets what can be pressed. m_bGuard silences the
 * selection handlers while a list is being filled. Because edits go straight into m_groups, Cancel
 * does not restore it, and the table counts as the answer only after exec() returns Accepted.
 */
#include "sheets/EditKerningGroupDlg.h"

#include "model/KivrelDoc.h"
#include "platform/MessageService.h"
#include "platform/ScreenDpi.h"
#include "sheets/AddGlyphDlg.h"
#include "sheets/AddGroupDlg.h"
#include "sheets/GlyphPreviewCtrl.h"
#include "sheets/KerningGlyphPicker.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

CEditKerningGroupDlg::CEditKerningGroupDlg(CKivrelDoc& document, QWidget* parent) : QDialog(parent), m_doc(document)
{
    setWindowTitle(QStringLiteral("グループ編集"));
    auto* grid = new QGridLayout(this);
    m_sameAsCheck = new QCheckBox(QStringLiteral("左側グループと同じ(&S)"), this);
    m_sameAsCheck->setObjectName(QStringLiteral("1181"));
    grid->addWidget(m_sameAsCheck, 0, 0, 1, 3);
    m_groupList = new QListWidget(this);
    m_groupList->setObjectName(QStringLiteral("1416"));
    grid->addWidget(m_groupList, 1, 0, 5, 1);
    m_glyphList = new QTreeWidget(this);
    m_glyphList->setObjectName(QStringLiteral("1411"));
    m_glyphList->setRootIsDecorated(false);
    m_glyphList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_glyphList->setAllColumnsShowFocus(true);
    m_glyphList->header()->setSectionsClickable(false);
    m_glyphList->setHeaderLabels({QStringLiteral("CID"), QStringLiteral("文字")});
    m_glyphList->setColumnWidth(0, CScreenDpi::ScaleX(64));
    m_glyphList->setColumnWidth(1, CScreenDpi::ScaleX(64));
    grid->addWidget(m_glyphList, 1, 1, 5, 1);
    m_preview = new CGlyphPreviewCtrl(this);
    m_preview->setMinimumSize(CScreenDpi::ScaleX(160), CScreenDpi::ScaleY(160));
    grid->addWidget(m_preview, 1, 2);
    m_addGroup = MakeButton(QStringLiteral("グループ追加(&T)..."), 1412);
    m_deleteGroup = MakeButton(QStringLiteral("グループ削除(&L)"), 1413);
    m_addGlyphs = MakeButton(QStringLiteral("グリフ追加(&A)..."), 1414);
    m_deleteGlyph = MakeButton(QStringLiteral("グリフ削除(&D)"), 1415);
    m_pickGlyphs = MakeButton(QStringLiteral("文字一覧で選択(&C)..."), 1417);
    // Rows 1 to 5 belong to the lists, so the five buttons take rows 6 to 10 and row ends at 11,
    // where the OK and Cancel box goes. Another button in the loop moves that box down by itself.
    int row = 6;
    for (QPushButton* button : {m_addGroup, m_deleteGroup, m_addGlyphs, m_deleteGlyph, m_pickGlyphs})
        grid->addWidget(button, row++, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    grid->addWidget(buttons, row, 0, 1, 3);

    connect(buttons, &QDialogButtonBox::accepted, this, &CEditKerningGroupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEditKerningGroupDlg::reject);
    connect(m_groupList, &QListWidget::itemSelectionChanged, this, &CEditKerningGroupDlg::OnGroupChosen);
    connect(m_glyphList, &QTreeWidget::itemSelectionChanged, this, &CEditKerningGroupDlg::OnGlyphChosen);
    connect(m_addGroup, &QPushButton::clicked, this, &CEditKerningGroupDlg::OnAddGroup);
    connect(m_deleteGroup, &QPushButton::clicked, this, &CEditKerningGroupDlg::OnDeleteGroup);
    connect(m_addGlyphs, &QPushButton::clicked, this, &CEditKerningGroupDlg::OnAddGlyphs);
    connect(m_deleteGlyph, &QPushButton::clicked, this, &CEditKerningGroupDlg::OnDeleteGlyph);
    connect(m_pickGlyphs, &QPushButton::clicked, this, &CEditKerningGroupDlg::OnPickGlyphs);
    // clicked, unlike toggled, is not emitted by setChecked(), so InitDialog() and the refusal in
    // OnSameAs() can set the box without starting the question again.
    connect(m_sameAsCheck, &QCheckBox::clicked, this, &CEditKerningGroupDlg::OnSameAs);
}

QPushButton* CEditKerningGroupDlg::MakeButton(const QString& text, int id)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    // Push buttons in a QDialog are auto-default, so Enter could press one of these instead of OK.
    button->setAutoDefault(false);
    return button;
}

int CEditKerningGroupDlg::exec()
{
    // Done here and not in the constructor, because the public members get their values between
    // construction and exec().
    InitDialog();
    return QDialog::exec();
}

void CEditKerningGroupDlg::InitDialog()
{
    // Group 0 is dropped before anything is listed; CurrentGroup() uses 0 to say that no group is
    // selected.
    m_groups.erase(0);
    m_sameAsCheck->setVisible(!m_bHideSameAs);
    if (m_bVertical)
        m_sameAsCheck->setText(QStringLiteral("上側グループと同じ(&S)"));
    // A box ticked from the start copies nothing: m_groups is shown as the caller passed it, with
    // the lists and group buttons disabled until the box is cleared.
    m_sameAsCheck->setChecked(!m_bHideSameAs && m_bSameAs);
    m_preview->SetDocument(&m_doc);
    m_preview->m_bVertical = m_bVertical;
    m_preview->m_bShowMetrics = 1;
    m_preview->m_bProportional = m_bProportional;
    // A negative request means the first group of the table, or none if it is empty. A number the
    // table does not hold selects nothing, so request 5 with groups 1 and 2 opens with an empty
    // glyph list.
    std::optional<uint16_t> current;
    if (m_nRequestedGroup < 0 && !m_groups.empty())
        current = m_groups.begin()->first;
    else if (m_nRequestedGroup >= 0 && m_groups.count(uint16_t(m_nRequestedGroup)))
        current = uint16_t(m_nRequestedGroup);
    MakeCurrent(current);
}

// The pointer leads into m_groups, so it must not be used after its group is erased or the table
// is replaced. Null means that no group is selected or that the selected number has no entry.
std::vector<uint16_t>* CEditKerningGroupDlg::CurrentMembers()
{
    if (!m_nCurrent)
        return nullptr;
    const auto it = m_groups.find(*m_nCurrent);
    return it == m_groups.end() ? nullptr : &it->second;
}

void CEditKerningGroupDlg::FillGroupList()
{
    // clear() and setCurrentRow() change the selection, which would otherwise run OnGroupChosen()
    // on a half-filled list.
    m_bGuard = true;
    m_groupList->clear();
    for (const auto& [number, glyphs] : m_groups) {
        m_groupList->addItem(QString::number(number));
        if (m_nCurrent == number)
            m_groupList->setCurrentRow(m_groupList->count() - 1);
    }
    m_bGuard = false;
}

void CEditKerningGroupDlg::FillGlyphList()
{
    m_bGuard = true;
    m_glyphList->clear();
    if (const std::vector<uint16_t>* members = CurrentMembers()) {
        // Rows are added in member order, and OnAddGlyphs() and OnDeleteGlyph() depend on that to
        // turn a row into an index and back. A glyph whose code is 0 gets an empty character
        // column.
        for (uint16_t glyph : *members) {
            uint32_t code = 0;
            uint32_t selector = 0;
            m_doc.GetGlyphUnicodeAndSelector(glyph, code, selector);
            QString text;
            m_doc.GetGlyphUnicodeString(glyph, text);
            // The list shows the CID; the item keeps its glyph.
            auto* item = new QTreeWidgetItem({QString::number(m_doc.CidOfGlyph(glyph)), code ? text : QString()});
            item->setData(0, Qt::UserRole, glyph);
            m_glyphList->addTopLevelItem(item);
        }
    }
    m_bGuard = false;
    // The guard is already lifted, so selecting the first row runs OnGlyphChosen(), which loads
    // the preview. An empty list has no row to select, so the preview is given 0xFFFF, the value
    // used here for no glyph.
    if (QTreeWidgetItem* first = m_glyphList->topLevelItem(0))
        m_glyphList->setCurrentItem(first);
    else
        m_preview->SetGlyph(0xFFFF);
}

void CEditKerningGroupDlg::MakeCurrent(std::optional<uint16_t> group)
{
    // Must be set first: FillGroupList() selects its row by this number and FillGlyphList() lists
    // its members.
    m_nCurrent = group;
    FillGroupList();
    FillGlyphList();
    UpdateButtons();
}

void CEditKerningGroupDlg::UpdateButtons()
{
    // isHidden() reads the flag set by setVisible() in InitDialog(). isVisible() would still be
    // false there, as the dialog itself is shown only later by QDialog::exec().
    const bool same = !m_sameAsCheck->isHidden() && m_sameAsCheck->isChecked();
    const bool current = CurrentMembers() != nullptr;
    m_groupList->setEnabled(!same);
    m_glyphList->setEnabled(!same);
    m_addGroup->setEnabled(!same);
    m_deleteGroup->setEnabled(!same && current);
    m_addGlyphs->setEnabled(!same && current);
    m_pickGlyphs->setEnabled(!same && current);
    m_deleteGlyph->setEnabled(!same && !m_glyphList->selectedItems().isEmpty());
}

void CEditKerningGroupDlg::OnGroupChosen()
{
    if (m_bGuard || !m_groupList->currentItem())
        return;
    // The row's text is the plain number written by FillGroupList(), so it converts straight back.
    // The group list is left alone, since rebuilding it here would clear the list that is sending
    // the signal.
    m_nCurrent = uint16_t(m_groupList->currentItem()->text().toUInt());
    FillGlyphList();
    UpdateButtons();
}

void CEditKerningGroupDlg::OnGlyphChosen()
{
    if (m_bGuard)
        return;
    const QList<QTreeWidgetItem*> selected = m_glyphList->selectedItems();
    m_preview->SetGlyph(selected.isEmpty() ? 0xFFFF : uint16_t(selected.first()->data(0, Qt::UserRole).toUInt()));
    UpdateButtons();
}

void CEditKerningGroupDlg::OnAddGroup()
{
    // Without a free number the button does nothing. Otherwise the number is only a proposal that
    // the user may change, hence the duplicate test after the dialog.
    const std::optional<uint16_t> proposed = SmallestFreeGroup(m_groups);
    if (!proposed)
        return;
    CAddGroupDlg dialog(this);
    dialog.m_nGroup = *proposed;
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (m_groups.count(dialog.m_nGroup)) {
        KvMessageBox(QString::asprintf("グループ番号%dは既に存在します。他の番号を設定してください。", dialog.m_nGroup));
        return;
    }
    // operator[] creates the group with no members; accept() then refuses to close until it has a
    // glyph or is deleted.
    m_groups[dialog.m_nGroup];
    MakeCurrent(dialog.m_nGroup);
}

void CEditKerningGroupDlg::OnDeleteGroup()
{
    if (!CurrentMembers())
        return;
    if (KvMessageBox(QStringLiteral("選択されているグループのデータを削除します。\nよろしいですか？"),
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Copied before the erase, because choosing the next selection needs both the shortened table
    // and the number that went.
    const uint16_t deleted = *m_nCurrent;
    m_groups.erase(deleted);
    MakeCurrent(GroupAfterDelete(m_groups, deleted));
}

void CEditKerningGroupDlg::OnAddGlyphs()
{
    std::vector<uint16_t>* members = CurrentMembers();
    if (!members) {
        KvMessageBox(QStringLiteral("グループを選択してください。"));
        return;
    }
    CAddGlyphDlg dialog(m_doc, this);
    dialog.m_bVertical = m_bVertical;
    dialog.m_groups = m_groups;
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<uint16_t> glyphs;
    m_doc.ParseGlyphText(m_bVertical, dialog.m_strText, glyphs);
    if (glyphs.empty()) {
        KvMessageBox(QStringLiteral("入力されたグリフは無効です。"));
        return;
    }
    // Tested before anything is added, so one conflicting glyph leaves the whole typed text out
    // and the group unchanged.
    if (const std::optional<GroupConflict> conflict = FindGroupConflict(m_groups, glyphs)) {
        KvMessageBox(GroupConflictMessage(*conflict, *m_nCurrent, m_doc.CidOfGlyph(conflict->glyph)));
        return;
    }
    const std::optional<uint16_t> last = AddGlyphsToGroup(*members, glyphs);
    FillGlyphList();
    // FillGlyphList() has just selected the first row, so this selection must come after it. The
    // glyph's position in the member list is also its row.
    if (last) {
        const auto at = std::find(members->begin(), members->end(), *last);
        m_glyphList->setCurrentItem(m_glyphList->topLevelItem(int(at - members->begin())));
    }
    UpdateButtons();
}

void CEditKerningGroupDlg::OnDeleteGlyph()
{
    std::vector<uint16_t>* members = CurrentMembers();
    const QList<QTreeWidgetItem*> selected = m_glyphList->selectedItems();
    if (!members || selected.isEmpty())
        return;
    const int row = m_glyphList->indexOfTopLevelItem(selected.first());
    if (row < 0 || size_t(row) >= members->size())
        return;
    members->erase(members->begin() + row);
    FillGlyphList();
    // Selects the row that moved up, or else the new last one. Deleting row 2 of five selects row
    // 2 again, while deleting row 4 gives min(4, 3) = 3.
    if (!members->empty())
        m_glyphList->setCurrentItem(m_glyphList->topLevelItem(std::min(row, int(members->size()) - 1)));
    UpdateButtons();
}

void CEditKerningGroupDlg::OnPickGlyphs()
{
    std::vector<uint16_t>* members = CurrentMembers();
    if (!members)
        return;
    GlyphPickRequest request;
    request.vertical = m_bVertical;
    request.picked = *members;
    // The current group's own glyphs stay out of the excluded list, as they go in as picked.
    for (const auto& [number, glyphs] : m_groups)
        if (number != *m_nCurrent)
            request.excluded.insert(request.excluded.end(), glyphs.begin(), glyphs.end());
    // On true the result replaces the member list as a whole, so a glyph absent from it leaves the
    // group. On false request.picked is dropped.
    if (CKerningGlyphPicker::Current().PickGlyphs(m_doc, this, request))
        *members = request.picked;
    FillGlyphList();
    UpdateButtons();
}

void CEditKerningGroupDlg::OnSameAs(bool checked)
{
    // Clearing the box only unlocks the controls: the groups copied from the first side stay and
    // can be edited further.
    if (!checked) {
        UpdateButtons();
        return;
    }
    const QString question = m_bVertical
                                 ? QStringLiteral("下側グループのデータが上側グループと同じ値に変更されます。\nよろしいですか？")
                                 : QStringLiteral("右側グループのデータが左側グループと同じ値に変更されます。\nよろしいですか？");
    if (KvMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // The controls have not been disabled yet, so clearing the box is enough to return to the
        // former state.
        m_sameAsCheck->setChecked(false);
        return;
    }
    // Without a first side the table becomes empty. Group 0 is dropped as in InitDialog(), since
    // the copied table may hold it.
    m_groups = m_pFirstSide ? *m_pFirstSide : KerningGroupTable{};
    m_groups.erase(0);
    MakeCurrent(m_groups.empty() ? std::nullopt : std::optional<uint16_t>(m_groups.begin()->first));
}

void CEditKerningGroupDlg::accept()
{
    if (const std::optional<uint16_t> empty = FirstEmptyGroup(m_groups)) {
        // Selected before the message, so that the group is in view when the user is told its
        // number.
        MakeCurrent(*empty);
        KvMessageBox(QString::asprintf("グループ番号%dにグリフを追加してください。", *empty));
        return;
    }
    // Written on OK only, so a cancelled dialog leaves m_bSameAs as the caller gave it.
    m_bSameAs = !m_sameAsCheck->isHidden() && m_sameAsCheck->isChecked();
    QDialog::accept();
}

/*
 * Edits class-based kerning in working copies of the document's horizontal and vertical sets,
 * which go back only in OnApply. Choosing a direction, a set and a pair narrows down what the
 * lists, the value field and the preview show; ShowSet and ShowPairClasses pass each choice on.
 * m_first and m_second hold the glyph groups of the current set and must be reloaded whenever that
 * set changes. m_bGuard silences the selection handlers while code moves the selections itself.
 * Changes that may enlarge the tables are tried on a copy and tested with FitsInFont before they
 * replace the set.
 */
#include "sheets/GroupKerningPage.h"

#include "model/KivrelDoc.h"
#include "platform/BuddyLabel.h"
#include "platform/FlatTableView.h"
#include "platform/MessageService.h"
#include "platform/NumericEdit.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"
#include "sheets/AddClassPairValueDlg.h"
#include "sheets/CharKerningWork.h"
#include "sheets/EditKerningGroupDlg.h"
#include "sheets/KerningListModels.h"
#include "sheets/KerningPreview.h"
#include "sheets/KerningSpin.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kGroupKerningSection = QStringLiteral("GroupKerningPage");

// Returns the widget it names, so that a control can be created, named and stored in one
// expression.
template <class W>
W* NamedGroupWidget(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The glyphs of a class of a side; none for -1 or a class without glyphs.
const std::vector<uint16_t>* GroupGlyphs(const KerningGroupTable& groups, int group)
{
    if (group < 0)
        return nullptr;
    const auto it = groups.find(uint16_t(group));
    return it == groups.end() ? nullptr : &it->second;
}

} // namespace

CGroupKerningPage::CGroupKerningPage(QWidget* parent) : CPropertyPage(QStringLiteral("　　グループ単位で設定　　"), parent)
{
    BuildControls();
}

void CGroupKerningPage::BuildControls()
{
    auto* top = new QVBoxLayout(this);
    auto* orientation = new QHBoxLayout;
    m_horizontalRadio = NamedGroupWidget(new QRadioButton(QStringLiteral("横書き(&O)"), this), 1236);
    m_verticalRadio = NamedGroupWidget(new QRadioButton(QStringLiteral("縦書き(&V)"), this), 1237);
    orientation->addWidget(m_horizontalRadio);
    orientation->addWidget(m_verticalRadio);
    orientation->addStretch();
    top->addLayout(orientation);
    auto* grid = new QGridLayout;
    BuildLists(grid);
    top->addLayout(grid, 1);

    m_proportionalCheck = NamedGroupWidget(
        new QCheckBox(QStringLiteral("プレビューをGPOSテーブルのプロポーショナルメトリクスで表示(&P)"), this), 1365);
    top->addWidget(m_proportionalCheck);
    m_preview = new CGroupKerningPreview(this);
    m_preview->setMinimumHeight(CScreenDpi::ScaleY(160));
    top->addWidget(m_preview, 1);

    // clicked comes from the user only, unlike toggled, so setChecked in OnInitDialog does not
    // start a change of orientation.
    connect(m_horizontalRadio, &QRadioButton::clicked, this, [this] { OnOrientation(false); });
    connect(m_verticalRadio, &QRadioButton::clicked, this, [this] { OnOrientation(true); });
    connect(m_setList, &QListWidget::itemSelectionChanged, this, &CGroupKerningPage::OnSetChosen);
    connect(m_pairList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CGroupKerningPage::OnPairSelected);
    // Another glyph in either list changes only the preview; the pair and its value stay as they
    // are.
    for (CFlatTableView* box : {m_firstGlyphs, m_secondGlyphs})
        connect(box->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CGroupKerningPage::UpdatePreview);
    // textEdited is not emitted for setText, so showing a pair's value does not store it again.
    connect(m_valueEdit, &QLineEdit::textEdited, this, &CGroupKerningPage::OnValueEdited);
    connect(m_proportionalCheck, &QCheckBox::clicked, this, [this](bool on) {
        m_preview->m_bProportional = on;
        m_preview->update();
    });
}

void CGroupKerningPage::BuildLists(QGridLayout* grid)
{
    m_setList = NamedGroupWidget(new QListWidget(this), 1397);
    m_setList->setMaximumWidth(CScreenDpi::ScaleX(80));
    grid->addWidget(BuddyLabel(QStringLiteral("セット番号(&S)"), m_setList, this), 0, 0);
    grid->addWidget(m_setList, 1, 0, 3, 1);
    m_pairList = NamedGroupWidget(new CFlatTableView(this), 1398);
    m_pairList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pairList->header()->setSectionsClickable(false);
    m_pairModel = new CClassPairModel(this);
    // The set is looked up on each request instead of being kept as a pointer, because adding or
    // deleting sets moves them in memory and a change of direction switches to the other vector.
    m_pairModel->SetSource([this]() -> const std::vector<ClassPairValues>* {
        const KerningClassPairValues* set = Current();
        return set ? &set->values : nullptr;
    });
    m_pairList->setModel(m_pairModel);
    grid->addWidget(m_pairList, 1, 1, 3, 1);
    m_firstLabel = NamedGroupWidget(new QLabel(this), 1422);
    m_secondLabel = NamedGroupWidget(new QLabel(this), 1423);
    m_firstGlyphs = NamedGroupWidget(new CFlatTableView(this), 1400);
    m_secondGlyphs = NamedGroupWidget(new CFlatTableView(this), 1399);
    m_firstModel = new CGlyphListModel(this);
    m_secondModel = new CGlyphListModel(this);
    for (auto [box, model] : {std::pair{m_firstGlyphs, m_firstModel}, std::pair{m_secondGlyphs, m_secondModel}}) {
        box->SetHeaderShown(false);
        box->setSelectionMode(QAbstractItemView::SingleSelection);
        box->setModel(model);
    }
    // Their texts follow the orientation; the mnemonics lead to the lists.
    SetLabelBuddy(m_firstLabel, m_firstGlyphs);
    SetLabelBuddy(m_secondLabel, m_secondGlyphs);
    grid->addWidget(m_firstLabel, 0, 2);
    grid->addWidget(m_firstGlyphs, 1, 2, 3, 1);
    grid->addWidget(m_secondLabel, 0, 3);
    grid->addWidget(m_secondGlyphs, 1, 3, 3, 1);

    auto* buttons = new QGridLayout;
    m_valueEdit = NamedGroupWidget(new CNumericEdit(this), 1403);
    buttons->addWidget(BuddyLabel(QStringLiteral("カーニング値(&K):"), m_valueEdit, this), 0, 0);
    // The spin reports to the same handler as typing, so both ways of changing the value get the
    // same range check.
    buttons->addWidget(FieldWithSpin(m_valueEdit, AttachKerningSpin(m_valueEdit, 1404, kMinKerningValue,
                                                                     kMaxKerningValue, [this] { OnValueEdited(); })),
                       0, 1);
    auto* addPair = NamedGroupWidget(new QPushButton(QStringLiteral("追加(&A)..."), this), 1395);
    m_deletePair = NamedGroupWidget(new QPushButton(QStringLiteral("削除(&D)"), this), 1396);
    m_editFirst = NamedGroupWidget(new QPushButton(this), 1401);
    m_editSecond = NamedGroupWidget(new QPushButton(this), 1402);
    buttons->addWidget(addPair, 1, 0);
    buttons->addWidget(m_deletePair, 1, 1);
    buttons->addWidget(m_editFirst, 2, 0);
    buttons->addWidget(m_editSecond, 2, 1);
    auto* addSet = NamedGroupWidget(new QPushButton(QStringLiteral("セット追加(&T)"), this), 1292);
    m_deleteSet = NamedGroupWidget(new QPushButton(QStringLiteral("セット削除(&L)"), this), 1293);
    m_setButtons = {addSet, m_deleteSet, NamedGroupWidget(new QPushButton(QStringLiteral("重複チェック(&P)"), this), 1394),
                    NamedGroupWidget(new QPushButton(QStringLiteral("検索(&H)..."), this), 1418)};
    for (size_t i = 0; i < m_setButtons.size(); ++i) {
        // Two buttons to a row from row 3 on: the third, i = 2, lands in row 4, column 0.
        buttons->addWidget(m_setButtons[i], 3 + int(i) / 2, int(i) % 2);
        // They stay hidden until OnInitDialog has read the EnableSetButton setting.
        m_setButtons[i]->setVisible(false);
    }
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    connect(addPair, &QPushButton::clicked, this, &CGroupKerningPage::OnAddPair);
    connect(m_deletePair, &QPushButton::clicked, this, &CGroupKerningPage::OnDeletePair);
    connect(m_editFirst, &QPushButton::clicked, this, [this] { OnEditGroups(true); });
    connect(m_editSecond, &QPushButton::clicked, this, [this] { OnEditGroups(false); });
    connect(addSet, &QPushButton::clicked, this, &CGroupKerningPage::OnAddSet);
    connect(m_deleteSet, &QPushButton::clicked, this, &CGroupKerningPage::OnDeleteSet);
}

// Copies the document's sets and prepares the controls, so m_pDoc must be set before. The
// direction has to be settled before the texts and lists are filled, since both depend on it.
void CGroupKerningPage::OnInitDialog()
{
    m_horizontal = m_pDoc->m_kernClasses;
    m_vertical = m_pDoc->m_vkrnClasses;
    // A document that can be saved shows the file's class numbers; its
    // class-0 glyphs stay covered through edits (RebuildSetFromClasses).
    for (auto [sets, asRead] : {std::pair{&m_horizontal, &m_horizontalAsRead}, std::pair{&m_vertical, &m_verticalAsRead}}) {
        // Two snapshots are kept: the sets as the document holds them, and as the page first shows
        // them. Both are taken before an empty set is added below, so that set is in neither.
        // ClassSetsForStore gets them along with the edited sets.
        asRead->read = *sets;
        if (!m_pDoc->m_bEditable)
            for (KerningClassPairValues& set : *sets)
                ExpandFirstClassZero(set);
        asRead->shown = *sets;
        // The page needs at least one set, so that there is a current one to add pairs to.
        if (sets->empty())
            sets->emplace_back();
    }
    // Kerning values may be negative.
    m_valueEdit->m_bUnsigned = false;
    uint32_t vertical = 0;
    // With horizontal only, the saved direction is not even read, so an earlier vertical choice
    // cannot select the disabled button.
    if (m_bHorizontalOnly)
        m_verticalRadio->setEnabled(false);
    else if (ReadSettingDword(kGroupKerningSection, QStringLiteral("Vertical"), vertical))
        m_bVertical = vertical != 0;
    (m_bVertical ? m_verticalRadio : m_horizontalRadio)->setChecked(true);
    SetOrientationTexts();
    uint32_t enableSets = 0;
    ReadSettingDword(kGroupKerningSection, QStringLiteral("EnableSetButton"), enableSets);
    // Only the value 1 shows these buttons; any other number leaves them hidden.
    for (QPushButton* button : m_setButtons)
        button->setVisible(enableSets == 1);
    m_preview->SetDocument(m_pDoc);
    FillForOrientation();
    UpdateProportionalCheck();
    // Until this is set, OnValueEdited and PutWorkInto do nothing and UpdatePreview asks for no
    // repaint. It is therefore set after the lists are filled and before the first real preview.
    m_bInitialised = true;
    UpdatePreview();
}

void CGroupKerningPage::SetOrientationTexts()
{
    m_editFirst->setText(m_bVertical ? QStringLiteral("上側グループ編集(&G)...") : QStringLiteral("左側グループ編集(&G)..."));
    m_editSecond->setText(m_bVertical ? QStringLiteral("下側グループ編集(&T)...") : QStringLiteral("右側グループ編集(&T)..."));
    m_firstLabel->setText(m_bVertical ? QStringLiteral("上側グループのグリフのCID(&C)")
                                      : QStringLiteral("左側グループのグリフのCID(&C)"));
    m_secondLabel->setText(m_bVertical ? QStringLiteral("下側グループのグリフのCID(&D)")
                                       : QStringLiteral("右側グループのグリフのCID(&D)"));
}

// Points into the vector of the current direction, or is null if the index is out of range. The
// pointer does not survive adding or deleting a set, so fetch it again afterwards.
KerningClassPairValues* CGroupKerningPage::Current()
{
    if (m_nCurrentSet < 0 || size_t(m_nCurrentSet) >= Sets().size())
        return nullptr;
    return &Sets()[size_t(m_nCurrentSet)];
}

int CGroupKerningPage::SelectedPair() const
{
    const QModelIndexList selected = m_pairList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int CGroupKerningPage::FindClassPair(uint16_t firstClass, uint16_t secondClass) const
{
    const auto& sets = m_bVertical ? m_vertical : m_horizontal;
    if (m_nCurrentSet < 0 || size_t(m_nCurrentSet) >= sets.size())
        return -1;
    // The leading :: is needed, because this member hides the free function of the same name.
    return ::FindClassPair(sets[size_t(m_nCurrentSet)], firstClass, secondClass);
}

void CGroupKerningPage::LoadSetClasses(int index)
{
    // Cleared first, so that an index out of range leaves both sides without groups instead of
    // with those of the set shown before.
    m_first = {};
    m_second = {};
    if (index < 0 || size_t(index) >= Sets().size())
        return;
    const uint32_t count = m_pDoc->m_maxp.numGlyphs;
    // The first side is derived from the whole set, the second from its class table alone.
    m_first = LoadFirstSideClasses(Sets()[size_t(index)], count);
    m_second = LoadSideClasses(Sets()[size_t(index)].secondClasses, count);
}

// Loads the groups first, because the glyph lists read them, then selects the first pair or
// empties the lists and the value. It ends by clearing m_bGuard instead of restoring it, so call
// it with the guard off. Updating the preview and the delete button is left to the caller.
void CGroupKerningPage::ShowSet(int index)
{
    m_bGuard = true;
    LoadSetClasses(index);
    m_pairModel->Show(m_bVertical);
    if (m_pairModel->rowCount() > 0) {
        ShowPairClasses(0);
        SelectPairRow(0);
    } else {
        ShowGroupGlyphs(true, -1);
        ShowGroupGlyphs(false, -1);
        m_valueEdit->clear();
    }
    m_bGuard = false;
}

// Shows the glyphs of one class, or none for -1, and makes the first one current so that the
// preview has a glyph to draw.
void CGroupKerningPage::ShowGroupGlyphs(bool firstSide, int group)
{
    CGlyphListModel* model = firstSide ? m_firstModel : m_secondModel;
    CFlatTableView* box = firstSide ? m_firstGlyphs : m_secondGlyphs;
    const SetSideClasses& side = firstSide ? m_first : m_second;
    // The lambda refers to the member m_first or m_second, not to a copy, so the list follows the
    // table when new groups are assigned to it.
    model->SetSource(m_pDoc, [&side, group] { return GroupGlyphs(side.groups, group); });
    if (model->rowCount() > 0)
        box->setCurrentIndex(model->index(0, 0));
}

void CGroupKerningPage::ShowPairClasses(int pair)
{
    const KerningClassPairValues* set = Current();
    if (!set || pair < 0 || size_t(pair) >= set->values.size())
        return;
    const ClassPairValues& values = set->values[size_t(pair)];
    // The previous guard is put back at the end, so a caller that has already set it, such as
    // ShowSet or OnAddPair, stays guarded after this call.
    const bool guard = m_bGuard;
    m_bGuard = true;
    ShowGroupGlyphs(true, values.firstClass);
    ShowGroupGlyphs(false, values.secondClass);
    m_valueEdit->setText(QString::number(values.value));
    m_bGuard = guard;
}

void CGroupKerningPage::SelectPairRow(int row)
{
    if (row >= 0 && row < m_pairModel->rowCount()) {
        const bool guard = m_bGuard;
        // Without the guard, the new selection would run OnPairSelected in the middle of the
        // caller's update.
        m_bGuard = true;
        const QModelIndex index = m_pairModel->index(row, 0);
        m_pairList->setCurrentIndex(index);
        m_pairList->scrollTo(index);
        m_bGuard = guard;
    }
}

// Starts again at the first set of the direction now chosen. Emptying and refilling the set list
// is guarded, as each selection change would otherwise reach OnSetChosen while the list is
// incomplete.
void CGroupKerningPage::FillForOrientation()
{
    m_pairModel->Show(m_bVertical);
    m_pairList->setColumnWidth(0, CScreenDpi::ScaleX(97));
    m_pairList->setColumnWidth(1, CScreenDpi::ScaleX(97));
    m_pairList->setColumnWidth(2, CScreenDpi::ScaleX(44));
    m_bGuard = true;
    m_setList->clear();
    for (size_t n = 1; n <= Sets().size(); ++n)
        m_setList->addItem(QString::number(n));
    m_nCurrentSet = 0;
    m_setList->setCurrentRow(0);
    m_bGuard = false;
    ShowSet(0);
    m_deletePair->setEnabled(m_pairModel->rowCount() > 0);
    // The last remaining set cannot be deleted, which keeps a current set available.
    m_deleteSet->setEnabled(Sets().size() > 1);
}

void CGroupKerningPage::UpdateProportionalCheck()
{
    const bool any = m_bVertical ? !m_pDoc->m_vpal.empty() : !m_pDoc->m_palt.empty();
    m_proportionalCheck->setEnabled(any);
    // Disabling the box does not untick it. A ticked box thus has no effect in a direction without
    // metrics and works again on return to the other one.
    m_preview->m_bProportional = any && m_proportionalCheck->isChecked();
}

// Hands the preview the glyph chosen in each list, first side before second, and the pair's value.
// With row 2 current in the first list and row 0 in the second, it gets the third glyph of the
// first class and the first glyph of the second. A class without a chosen glyph adds nothing, and
// without a selected pair the preview gets no glyphs and the value 0.
void CGroupKerningPage::UpdatePreview()
{
    if (m_bGuard)
        return;
    std::vector<uint16_t> glyphs;
    int16_t value = 0;
    const KerningClassPairValues* set = Current();
    const int row = SelectedPair();
    if (set && row >= 0 && size_t(row) < set->values.size()) {
        const ClassPairValues& pair = set->values[size_t(row)];
        value = pair.value;
        const auto add = [&glyphs](const KerningGroupTable& groups, uint16_t group, const CFlatTableView* box) {
            const auto it = groups.find(group);
            const int chosen = box->currentIndex().isValid() ? box->currentIndex().row() : -1;
            if (it != groups.end() && chosen >= 0 && size_t(chosen) < it->second.size())
                glyphs.push_back(it->second[size_t(chosen)]);
        };
        add(m_first.groups, pair.firstClass, m_firstGlyphs);
        add(m_second.groups, pair.secondClass, m_secondGlyphs);
    }
    m_preview->SetPair(glyphs, value);
    m_preview->SetVertical(m_bVertical);
    if (m_bInitialised)
        m_preview->update();
}

// A click on the button already chosen also arrives here and must not throw the selection back to
// the first set. m_bVertical changes before the calls below because they read it. The edits of the
// other direction stay in their own vector.
void CGroupKerningPage::OnOrientation(bool vertical)
{
    if (vertical == m_bVertical)
        return;
    m_bVertical = vertical;
    FillForOrientation();
    UpdateProportionalCheck();
    SetOrientationTexts();
    UpdatePreview();
}

void CGroupKerningPage::OnSetChosen()
{
    if (m_bGuard || m_setList->currentRow() < 0)
        return;
    m_nCurrentSet = m_setList->currentRow();
    ShowSet(m_nCurrentSet);
    m_deletePair->setEnabled(m_pairModel->rowCount() > 0);
    UpdatePreview();
}

void CGroupKerningPage::OnPairSelected()
{
    if (m_bGuard)
        return;
    const int row = SelectedPair();
    // With nothing selected only the delete button changes; the lists and the value keep showing
    // the last pair.
    if (row < 0) {
        m_deletePair->setEnabled(false);
        return;
    }
    ShowPairClasses(row);
    UpdatePreview();
    m_deletePair->setEnabled(true);
}

// Stores the value with each keystroke. Typing 40000 stores 4, 40, 400 and 4000; the last digit
// brings the message and the pair keeps 4000.
void CGroupKerningPage::OnValueEdited()
{
    if (!m_bInitialised || m_bGuard)
        return;
    const long long value = ReadDecimalValue(m_valueEdit->text());
    if (!IsKerningValueInRange(value)) {
        KvMessageBox(QStringLiteral("カーニング値は-30,000～30,000の間で設定してください。"));
        return;
    }
    KerningClassPairValues* set = Current();
    const int row = SelectedPair();
    if (!set || row < 0 || size_t(row) >= set->values.size())
        return;
    // Compared before the assignment, since afterwards the two would always be equal.
    const bool changed = set->values[size_t(row)].value != value;
    set->values[size_t(row)].value = int16_t(value);
    m_pairModel->RowChanged(row);
    UpdatePreview();
    if (changed)
        m_leftOut.TellOnce(*m_pDoc);
}

// The pair is set in a copy, so a refusal leaves the current set untouched. SetClassPair returns
// the row and whether it is new; an existing pair just takes the new value and skips the size
// check.
void CGroupKerningPage::OnAddPair()
{
    KerningClassPairValues* set = Current();
    if (!set)
        return;
    CAddClassPairValueDlg dialog(*this, this);
    dialog.m_bVertical = m_bVertical;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Both numbers must name groups that exist in this set, otherwise nothing is added.
    if (!m_first.groups.count(dialog.m_nFirst) || !m_second.groups.count(dialog.m_nSecond))
        return;
    KerningClassPairValues edited = *set;
    const auto [index, inserted] = SetClassPair(edited, dialog.m_nFirst, dialog.m_nSecond, int16_t(dialog.m_nValue));
    // A new class pair may make the set's classes, coverage or subtable larger.
    if (inserted && !FitsInFont(edited)) {
        const char* format = m_bVertical ? "上側グループ番号=%d と下側グループ番号=%d の組み合わせは追加しませんでした。"
                                         : "左側グループ番号=%d と右側グループ番号=%d の組み合わせは追加しませんでした。";
        KvMessageBox(m_pDoc->GposRefusal(QString::asprintf(format, dialog.m_nFirst, dialog.m_nSecond)),
                     MB_OK | MB_ICONWARNING);
        return;
    }
    m_bGuard = true;
    if (inserted) {
        // The model must be told of the row before the set changes and again after it. That is why
        // the finished copy is moved in between the two calls.
        m_pairModel->BeginInsert(index);
        *set = std::move(edited);
        m_pairModel->EndInsert();
    } else {
        *set = std::move(edited);
        m_pairModel->RowChanged(index);
    }
    SelectPairRow(index);
    ShowPairClasses(index);
    m_bGuard = false;
    m_deletePair->setEnabled(true);
    UpdatePreview();
    m_leftOut.TellOnce(*m_pDoc);
}

void CGroupKerningPage::OnDeletePair()
{
    KerningClassPairValues* set = Current();
    const int row = SelectedPair();
    if (!set || row < 0 || size_t(row) >= set->values.size())
        return;
    // Copied, as the question below needs only the class numbers.
    const ClassPairValues pair = set->values[size_t(row)];
    const char* format = m_bVertical ? "上側グループ番号=%d と下側グループ番号=%d の組み合わせは削除されます。\nよろしいですか？"
                                     : "左側グループ番号=%d と右側グループ番号=%d の組み合わせは削除されます。\nよろしいですか？";
    if (KvMessageBox(QString::asprintf(format, pair.firstClass, pair.secondClass), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Removing the row makes the view choose another one; the guard holds the handler back until
    // the next pair has been chosen here.
    m_bGuard = true;
    m_pairModel->BeginRemove(row);
    set->values.erase(set->values.begin() + row);
    m_pairModel->EndRemove();
    // The following pair moves up into the same row. Deleting row 1 of 5 selects row 1 again,
    // deleting row 4 selects row 3, and deleting the only pair gives -1, which empties the fields.
    const int next = std::min(row, m_pairModel->rowCount() - 1);
    if (next >= 0) {
        SelectPairRow(next);
        ShowPairClasses(next);
    } else {
        m_valueEdit->clear();
        ShowGroupGlyphs(true, -1);
        ShowGroupGlyphs(false, -1);
    }
    m_bGuard = false;
    m_deletePair->setEnabled(next >= 0);
    UpdatePreview();
}

// The dialog works on its own groups, and the result is built in copies of both sides and of the
// set. These replace the originals together, and only after FitsInFont has accepted them, so
// Cancel or a refusal changes nothing.
void CGroupKerningPage::OnEditGroups(bool firstSide)
{
    KerningClassPairValues* set = Current();
    if (!set)
        return;
    const int row = SelectedPair();
    CEditKerningGroupDlg dialog(*m_pDoc, this);
    dialog.m_bVertical = m_bVertical;
    dialog.m_bHideSameAs = firstSide;
    dialog.m_bSameAs = !firstSide && set->sameClasses;
    dialog.m_bProportional = m_preview->m_bProportional;
    dialog.m_pFirstSide = &m_first.groups;
    if (row >= 0 && size_t(row) < set->values.size())
        dialog.m_nRequestedGroup = firstSide ? set->values[size_t(row)].firstClass : set->values[size_t(row)].secondClass;
    dialog.m_groups = EditableGroups(firstSide ? m_first.groups : m_second.groups);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // OK on the groups as shown leaves the set as read: rebuilt from its
    // groups, a set the page did not make would lose what they cannot say.
    if (dialog.m_groups == EditableGroups(firstSide ? m_first.groups : m_second.groups)
        && (firstSide || dialog.m_bSameAs == set->sameClasses))
        return;
    const uint32_t count = m_pDoc->m_maxp.numGlyphs;
    SetSideClasses first = m_first;
    SetSideClasses second = m_second;
    KerningClassPairValues edited = *set;
    if (firstSide) {
        first = SideFromGroups(dialog.m_groups, count);
        // A set whose sides share their classes takes the new groups on both sides; otherwise the
        // second side goes into the rebuild as it was.
        if (edited.sameClasses)
            second = first;
        RebuildSetFromClasses(edited, first, second);
    } else {
        second = SideFromGroups(dialog.m_groups, count);
        // This flag comes from the dialog only when the second side is edited; for the first side
        // the set keeps its own.
        edited.sameClasses = dialog.m_bSameAs;
        RebuildSecondSide(edited, second);
    }
    if (!FitsInFont(edited)) {
        KvMessageBox(m_pDoc->GposRefusal(QStringLiteral("グループの変更は反映しませんでした。")),
                     MB_OK | MB_ICONWARNING);
        return;
    }
    *set = std::move(edited);
    m_first = std::move(first);
    m_second = std::move(second);
    // Editing groups can change the pairs too, so the set is shown afresh from its first pair.
    ShowSet(m_nCurrentSet);
    m_deletePair->setEnabled(m_pairModel->rowCount() > 0);
    UpdatePreview();
    // A set without values is not written, whatever its groups.
    if (!set->values.empty())
        m_leftOut.TellOnce(*m_pDoc);
}

void CGroupKerningPage::OnAddSet()
{
    Sets().emplace_back();
    m_bGuard = true;
    m_setList->addItem(QString::number(Sets().size()));
    // The guard keeps OnSetChosen from reacting, so the index is set and the set shown by hand
    // below.
    m_setList->setCurrentRow(int(Sets().size()) - 1);
    m_bGuard = false;
    m_nCurrentSet = int(Sets().size()) - 1;
    ShowSet(m_nCurrentSet);
    m_deleteSet->setEnabled(true);
    // A new set has no pairs yet, so there is nothing to delete.
    m_deletePair->setEnabled(false);
    UpdatePreview();
}

void CGroupKerningPage::OnDeleteSet()
{
    const int index = m_setList->currentRow();
    if (m_setList->count() < 2 || index < 0)
        return;
    Sets().erase(Sets().begin() + index);
    m_bGuard = true;
    // The numbers are positions, so the list is written anew: deleting set 2 of 3 leaves 1 and 2,
    // and the former set 3 is now shown as 2.
    m_setList->clear();
    for (size_t n = 1; n <= Sets().size(); ++n)
        m_setList->addItem(QString::number(n));
    // Keeps the same position, or steps back when the last set was deleted: index 2 of 3 becomes
    // 1.
    m_nCurrentSet = std::min(index, int(Sets().size()) - 1);
    m_setList->setCurrentRow(m_nCurrentSet);
    m_bGuard = false;
    ShowSet(m_nCurrentSet);
    m_deleteSet->setEnabled(Sets().size() > 1);
    m_deletePair->setEnabled(m_pairModel->rowCount() > 0);
    UpdatePreview();
}

// Puts this page's pending classes for both directions into the given stores. Before OnInitDialog
// the working copies are empty and would wipe out the classes already there, so the stores are
// then left alone.
void CGroupKerningPage::PutWorkInto(GposStoreSnapshot& stores) const
{
    if (!m_bInitialised)
        return;
    stores.kernClasses = ClassSetsForStore(m_horizontal, m_horizontalAsRead, m_pDoc->m_maxp.numGlyphs);
    stores.vkrnClasses = ClassSetsForStore(m_vertical, m_verticalAsRead, m_pDoc->m_maxp.numGlyphs);
}

// Builds the stores as they would be after applying: the document's, then the other page's pending
// work, then this page's sets with the edited one in place of the current. The whole is tested,
// not just the edited set, and the page's own sets stay unchanged.
bool CGroupKerningPage::FitsInFont(const KerningClassPairValues& edited) const
{
    GposStoreSnapshot stores = m_pDoc->CurrentGposStores();
    if (m_otherPageWork)
        m_otherPageWork(stores);
    std::vector<KerningClassPairValues> horizontal = m_horizontal;
    std::vector<KerningClassPairValues> vertical = m_vertical;
    auto& sets = m_bVertical ? vertical : horizontal;
    if (m_nCurrentSet >= 0 && size_t(m_nCurrentSet) < sets.size())
        sets[size_t(m_nCurrentSet)] = edited;
    // Written after the other page's work, so that this page's classes are the ones that count.
    stores.kernClasses = ClassSetsForStore(horizontal, m_horizontalAsRead, m_pDoc->m_maxp.numGlyphs);
    stores.vkrnClasses = ClassSetsForStore(vertical, m_verticalAsRead, m_pDoc->m_maxp.numGlyphs);
    return m_pDoc->GposStoresFit(std::move(stores));
}

// Both directions are written, whichever is shown, and the shown one is remembered for the next
// time the page opens.
bool CGroupKerningPage::OnApply()
{
    const uint32_t count = m_pDoc->m_maxp.numGlyphs;
    m_pDoc->m_kernClasses = ClassSetsForStore(m_horizontal, m_horizontalAsRead, count);
    m_pDoc->m_vkrnClasses = ClassSetsForStore(m_vertical, m_verticalAsRead, count);
    WriteSettingDword(kGroupKerningSection, QStringLiteral("Vertical"), m_bVertical ? 1 : 0);
    return CPropertyPage::OnApply();
}

/*
 * Edits kerning pairs through working rows: the typed character text becomes a glyph string, each
 * adjacent pair in it gets a value box, and a typed value passes a capacity check before it lands
 * in the rows that the list and the preview also use. OnInitDialog loads the rows, and the text,
 * value, size and list handlers do nothing until it has set m_bInitialised. The text box, the list
 * and the value boxes update one another, so guard flags keep an update made by code from being
 * taken for an edit. The document's own pair stores are written by ApplyToDocument.
 */
#include "sheets/CharKerningPage.h"

#include "model/KivrelDoc.h"
#include "platform/AskingFileDialog.h"
#include "platform/BuddyLabel.h"
#include "platform/FlatTableView.h"
#include "platform/MessageService.h"
#include "platform/NumericEdit.h"
#include "platform/ScreenDpi.h"
#include "platform/Settings.h"
#include "sheets/ImportKerningDialog.h"
#include "sheets/KerningListModels.h"
#include "sheets/KerningGlyphPicker.h"
#include "sheets/KerningListFile.h"
#include "sheets/KerningPreview.h"
#include "sheets/KerningSpin.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("CharKerningPage");
const QString kOutOfRange = QStringLiteral("カーニング値は-30,000～30,000の間で設定してください。");
const QString kFilterHorizontal = QStringLiteral("左側文字は編集対象のグリフ(&G)");
const QString kFilterVertical = QStringLiteral("上側文字は編集対象のグリフ(&G)");
// The three id tables are indexed by value box, 0 to 3, and an entry becomes the object name of
// that box, its label or its arrows.
constexpr int kValueIds[4] = {1372, 1375, 1376, 1377};
constexpr int kLabelIds[4] = {1389, 1388, 1387, 1386};
constexpr int kSpinIds[4] = {1390, 1391, 1392, 1393};
// The arrows, OnSizeEdited and SaveSettings share these limits, both ends included.
constexpr int kMinPreviewSize = 20;
constexpr int kMaxPreviewSize = 150;

// The variable starts as the fallback, so a read that leaves it untouched yields the fallback.
uint32_t ReadDword(const QString& name, uint32_t fallback)
{
    uint32_t value = fallback;
    ReadSettingDword(kSection, name, value);
    return value;
}

template <class W>
W* Named(W* widget, int id)
{
    // The decimal id is the widget's object name, so a lookup by name finds it whatever the
    // layout.
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CCharKerningPage::CCharKerningPage(QWidget* parent) : CPropertyPage(QStringLiteral("　　文字単位で設定　　"), parent)
{
    BuildControls();
}

void CCharKerningPage::BuildControls()
{
    auto* top = new QVBoxLayout(this);
    auto* orientation = new QHBoxLayout;
    m_horizontalRadio = Named(new QRadioButton(QStringLiteral("横書き(&O)"), this), 1236);
    m_verticalRadio = Named(new QRadioButton(QStringLiteral("縦書き(&V)"), this), 1237);
    m_filterCheck = Named(new QCheckBox(kFilterHorizontal, this), 1370);
    orientation->addWidget(m_horizontalRadio);
    orientation->addWidget(m_verticalRadio);
    orientation->addWidget(m_filterCheck);
    orientation->addStretch();
    top->addLayout(orientation);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_list = Named(new CFlatTableView(this), 1374);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionsClickable(false);
    // The model has to be set before the selectionChanged connection below, because setModel gives
    // the view a new selection model.
    m_pairModel = new CKernPairModel(this);
    m_list->setModel(m_pairModel);
    left->addWidget(m_list, 1);
    auto* files = new QHBoxLayout;
    auto* exportButton = Named(new QPushButton(QStringLiteral("エクスポート(&X)..."), this), 1292);
    auto* importButton = Named(new QPushButton(QStringLiteral("インポート(&I)..."), this), 1293);
    files->addWidget(exportButton);
    files->addWidget(importButton);
    files->addStretch();
    left->addLayout(files);
    middle->addLayout(left, 1);

    // BuildFields creates the character, value and size boxes and the proportional check box, so
    // it must run before the connections that use them.
    middle->addLayout(BuildFields());
    top->addLayout(middle, 1);

    m_preview = new CKerningPreview(this);
    m_preview->setMinimumHeight(CScreenDpi::ScaleY(400));
    top->addWidget(m_preview, 1);

    connect(m_horizontalRadio, &QRadioButton::clicked, this, [this] { OnOrientation(false); });
    connect(m_verticalRadio, &QRadioButton::clicked, this, [this] { OnOrientation(true); });
    connect(m_filterCheck, &QCheckBox::clicked, this, &CCharKerningPage::OnFilterClicked);
    connect(m_proportionalCheck, &QCheckBox::clicked, this, [this](bool on) {
        m_preview->m_bProportional = on;
        m_preview->update();
    });
    connect(exportButton, &QPushButton::clicked, this, &CCharKerningPage::OnExport);
    connect(importButton, &QPushButton::clicked, this, &CCharKerningPage::OnImport);
    // textEdited fires for the user's typing but not for setText, so code that fills the box has
    // to call RefreshValueEdits itself, as SetCharacterText does.
    connect(m_charEdit, &QLineEdit::textEdited, this, [this] { RefreshValueEdits(true); });
    connect(m_sizeEdit, &QLineEdit::textEdited, this, &CCharKerningPage::OnSizeEdited);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CCharKerningPage::OnListSelection);
}

QGridLayout* CCharKerningPage::BuildFields()
{
    auto* fields = new QGridLayout;
    m_charEdit = Named(new QLineEdit(this), 1385);
    fields->addWidget(BuddyLabel(QStringLiteral("文字(&C):"), m_charEdit, this), 0, 0);
    fields->addWidget(m_charEdit, 0, 1);
    auto* pickButton = Named(new QPushButton(QStringLiteral("文字一覧から追加(&T)..."), this), 1394);
    fields->addWidget(pickButton, 1, 1);
    const QString labels[4] = {QStringLiteral("カーニング値1(&K):"), QStringLiteral("カーニング値2(&E):"),
                               QStringLiteral("カーニング値3(&R):"), QStringLiteral("カーニング値4(&N):")};
    for (int k = 0; k < 4; ++k) {
        m_valueEdits[k] = Named(new CNumericEdit(this), kValueIds[k]);
        m_valueLabels[k] = Named(BuddyLabel(labels[k], m_valueEdits[k], this), kLabelIds[k]);
        fields->addWidget(m_valueLabels[k], 2 + k, 0);
        // One handler serves both typing and the arrows, so a stepped value takes the same path as
        // a typed one.
        const auto edited = [this, k] { OnValueEdited(k); };
        m_valueFields[k] = FieldWithSpin(
            m_valueEdits[k], AttachKerningSpin(m_valueEdits[k], kSpinIds[k], kMinKerningValue, kMaxKerningValue, edited));
        fields->addWidget(m_valueFields[k], 2 + k, 1);
        connect(m_valueEdits[k], &QLineEdit::textEdited, this, edited);
    }
    m_proportionalCheck = Named(
        new QCheckBox(QStringLiteral("プレビューをGPOSテーブルのプロポーショナルメトリクスで表示(&P)"), this), 1365);
    fields->addWidget(m_proportionalCheck, 6, 0, 1, 2);
    m_sizeEdit = Named(new CNumericEdit(this), 1405);
    // A preview size has no sign, unlike the kerning values.
    m_sizeEdit->m_bUnsigned = true;
    fields->addWidget(BuddyLabel(QStringLiteral("プレビューサイズ(&Z):"), m_sizeEdit, this), 7, 0);
    fields->addWidget(FieldWithSpin(m_sizeEdit, AttachKerningSpin(m_sizeEdit, 1406, kMinPreviewSize, kMaxPreviewSize,
                                                                  [this] { OnSizeEdited(); })),
                      7, 1);
    fields->setRowStretch(8, 1);
    connect(pickButton, &QPushButton::clicked, this, &CCharKerningPage::OnPickGlyphs);
    return fields;
}

void CCharKerningPage::OnInitDialog()
{
    // The document and the edited glyph must have been set before this, since the rows are loaded
    // from them. The stored filter choice goes in with the load, so the first list is already
    // filtered.
    m_work.Load(*m_pDoc, m_nGlyph, ReadDword(QStringLiteral("LeftCIDisNowGlyph"), 0) != 0);
    // A stored vertical choice is read only where vertical is allowed; a horizontal-only page
    // starts horizontal whatever was saved.
    m_bVertical = false;
    if (m_bHorizontalOnly)
        m_verticalRadio->setEnabled(false);
    else
        m_bVertical = ReadDword(QStringLiteral("Vertical"), 0) != 0;
    (m_bVertical ? m_verticalRadio : m_horizontalRadio)->setChecked(true);
    m_filterCheck->setText(m_bVertical ? kFilterVertical : kFilterHorizontal);
    m_filterCheck->setChecked(m_work.Filtered());

    m_preview->SetDocument(m_pDoc);
    const uint32_t size = ReadDword(QStringLiteral("GypyhPreviewSize"), 117);
    m_preview->SetSize(int(size));
    m_sizeEdit->setText(QString::number(size));
    // The proportional preview is remembered between runs.
    m_proportionalCheck->setChecked(ReadDword(QStringLiteral("GPOSPrpportional"), 0) == 1);

    // The list comes first because it seeds the glyph string, and ShowListPair decides from that
    // string whether the first value box is visible.
    RebuildPairList(true);
    ShowListPair(0);
    m_bInitialised = true;
    ReadSettings();
}

void CCharKerningPage::ReadSettings()
{
    // Without a stored size both values are 0 and the sheet keeps the size it has.
    const int cx = int(ReadDword(QStringLiteral("cx"), 0));
    const int cy = int(ReadDword(QStringLiteral("cy"), 0));
    if (cx <= 0 || cy <= 0)
        return;
    // The sheet is resizable: it grows or shrinks so that this page gets its stored size.
    QTimer::singleShot(0, this, [this, cx, cy] {
        // The difference between the stored and the present page size is added to the sheet: a
        // page of 700 by 500 with 740 by 520 stored makes the sheet 40 wider and 20 higher. The
        // zero timer delays this until control is back in the event loop, and a page that is its
        // own window is left alone.
        if (QWidget* sheet = window(); sheet != this)
            sheet->resize(sheet->size() + QSize(cx, cy) - size());
    });
}

QString CCharKerningPage::GlyphText(uint16_t glyph) const
{
    QString text;
    m_pDoc->GetGlyphUnicodeString(glyph, text);
    return text;
}

// A glyph without Unicode text is written by its number, so glyph 1203 appears as "@1203;" and no
// pair shows up with a blank side.
QString CCharKerningPage::GlyphTextOrId(uint16_t glyph) const
{
    const QString text = GlyphText(glyph);
    return text.isEmpty() ? QStringLiteral("@%1;").arg(glyph) : text;
}

void CCharKerningPage::FillPairRows()
{
    // Replacing the model's pairs can change the selection, which OnListSelection would otherwise
    // take for a click and answer by replacing the glyph string.
    m_bListGuard = true;
    m_pairModel->SetPairs(m_pDoc, &Pairs(), m_bVertical);
    m_list->setColumnWidth(0, CScreenDpi::ScaleX(115));
    m_list->setColumnWidth(1, CScreenDpi::ScaleX(115));
    m_list->setColumnWidth(2, CScreenDpi::ScaleX(50));
    m_bListGuard = false;
}

// With `seed` the glyph string becomes the first listed pair, or the key glyph alone when the
// filter leaves no pairs; without it the string is emptied and the caller supplies a new one. The
// preview is pointed at the rows again here because each orientation has its own.
void CCharKerningPage::RebuildPairList(bool seed)
{
    FillPairRows();
    if (seed && !Pairs().empty())
        SetGlyphString({Pairs().front().first, Pairs().front().second});
    else if (seed && m_work.Filtered())
        SetGlyphString({m_work.KeyGlyph(m_bVertical)});
    else
        SetGlyphString({});
    m_preview->m_pPairs = &Pairs();
    UpdateProportionalCheck();
    UpdatePreview();
}

// Without proportional metrics for the shown orientation the box is disabled but keeps its check
// mark, so switching back to an orientation that has them restores the choice.
void CCharKerningPage::UpdateProportionalCheck()
{
    const bool any = m_bVertical ? !m_pDoc->m_vpal.empty() : !m_pDoc->m_palt.empty();
    m_proportionalCheck->setEnabled(any);
    m_preview->m_bProportional = any && m_proportionalCheck->isChecked();
}

void CCharKerningPage::UpdatePreview()
{
    m_preview->SetGlyphString(m_glyphs);
    m_preview->SetVertical(m_bVertical);
    m_preview->update();
}

// Equal text is not set again, because setText would move the cursor to the end and drop the
// selection while the user is typing.
void CCharKerningPage::SetBoxText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void CCharKerningPage::ShowValueBoxes(int count)
{
    // A count of 0 or less hides every box, which is what an empty glyph string gives: 0 - 1 = -1.
    for (int k = 0; k < 4; ++k) {
        m_valueFields[k]->setVisible(k < count);
        m_valueLabels[k]->setVisible(k < count);
    }
}

// Fills the boxes from one row of the shown pairs; an index outside them, such as 0 on an empty
// list, blanks the boxes instead. It does not touch the glyph string, so the caller sets that
// first.
void CCharKerningPage::ShowListPair(int index)
{
    m_bTextGuard = true;
    if (index < 0 || size_t(index) >= Pairs().size()) {
        SetBoxText(m_charEdit, QString());
        SetBoxText(m_valueEdits[0], QString());
    } else {
        const KernFlatData pair = Pairs()[size_t(index)];
        const QString second = GlyphTextOrId(pair.second);
        // Under the filter the first glyph is left out of the text, because ParseText puts the key
        // glyph in front by itself; with it in the text, the key glyph would be parsed as the
        // second of the pair.
        SetBoxText(m_charEdit, m_work.Filtered() ? second : GlyphTextOrId(pair.first) + second);
        SetBoxText(m_valueEdits[0], QString::number(pair.value));
    }
    for (int k = 1; k < 4; ++k)
        SetBoxText(m_valueEdits[k], QString());
    ShowValueBoxes(m_glyphs.size() >= 2 ? 1 : 0);
    m_bTextGuard = false;
}

void CCharKerningPage::SelectRow(int row)
{
    // The former guard state is restored rather than cleared, since PutPair calls this while
    // OnValueEdited still holds the guard.
    const bool guard = m_bListGuard;
    m_bListGuard = true;
    if (row < 0) {
        m_list->clearSelection();
        m_list->selectionModel()->clearCurrentIndex();
    } else if (row < m_pairModel->rowCount()) {
        const QModelIndex index = m_pairModel->index(row, 0);
        m_list->setCurrentIndex(index);
        m_list->scrollTo(index);
    }
    m_bListGuard = guard;
}

// Brings the value boxes and the list selection in line with the glyph string. With `reparse` the
// string is first read anew from the character box; without it the string already set is kept.
void CCharKerningPage::RefreshValueEdits(bool reparse)
{
    if (m_bTextGuard || !m_bInitialised)
        return;
    // The old string tells below whether the first pair has changed, so it is copied before
    // parsing replaces it.
    const std::vector<uint16_t> old = m_glyphs;
    if (reparse)
        SetGlyphString(m_work.ParseText(*m_pDoc, m_bVertical, m_charEdit->text()));
    UpdatePreview();

    m_bValueGuard = true;
    // A string of n glyphs has n - 1 pairs, and ParseText stops at five glyphs, so the index stays
    // within the four boxes. A pair the rows do not hold gets an empty box, not a 0.
    for (size_t i = 0; i + 1 < m_glyphs.size(); ++i) {
        const int found = FindKernPair(Pairs(), m_glyphs[i], m_glyphs[i + 1]);
        SetBoxText(m_valueEdits[i], found < 0 ? QString() : QString::number(Pairs()[size_t(found)].value));
    }
    ShowValueBoxes(int(m_glyphs.size()) - 1);
    if (m_glyphs.size() >= 2) {
        // The list follows the first pair only. Typing a third glyph leaves that pair as it was,
        // so the selection and the scroll position stay put.
        const bool samePair = old.size() >= 2 && old[0] == m_glyphs[0] && old[1] == m_glyphs[1];
        const int found = FindKernPair(Pairs(), m_glyphs[0], m_glyphs[1]);
        if (!samePair && found >= 0)
            SelectRow(found);
    } else {
        SelectRow(-1);
    }
    m_bValueGuard = false;
}

void CCharKerningPage::OnListSelection()
{
    if (m_bListGuard || !m_bInitialised)
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The model's row number is also the index into the shown pairs.
    const int row = selected.first().row();
    if (row < 0 || size_t(row) >= Pairs().size())
        return;
    m_bValueGuard = true;
    const KernFlatData pair = Pairs()[size_t(row)];
    // The glyph string must be set before ShowListPair, which reads its length to show the value
    // box.
    SetGlyphString({pair.first, pair.second});
    ShowListPair(row);
    UpdatePreview();
    m_bValueGuard = false;
}

void CCharKerningPage::OnValueEdited(int box)
{
    // A box takes part only while its pair exists: with three glyphs, boxes 0 and 1 are accepted
    // and box 2 is not.
    if (m_bValueGuard || !m_bInitialised || size_t(box) + 1 >= m_glyphs.size())
        return;
    const QString text = m_valueEdits[box]->text();
    // An empty box or a lone sign reads as 0, which is in range, so the message does not interrupt
    // someone who is still typing.
    if (!IsKerningValueInRange(ReadDecimalValue(text))) {
        KvMessageBox(kOutOfRange);
        return;
    }
    // The copies must be made before CommitValueEdits, which reads every box in turn. For three
    // equal glyphs both boxes name the same pair: after typing 50 in the first, a second box still
    // empty would read as 0 and take the pair out again.
    m_bValueGuard = true;
    // The same pair elsewhere in the string shows the same value.
    for (size_t j = 0; j + 1 < m_glyphs.size(); ++j)
        if (int(j) != box && m_glyphs[j] == m_glyphs[box] && m_glyphs[j + 1] == m_glyphs[box + 1])
            SetBoxText(m_valueEdits[j], text);
    m_bValueGuard = false;
    // Inserting or removing rows moves the selection; without the guard OnListSelection would cut
    // the typed string down to the selected pair.
    m_bListGuard = true;
    CommitValueEdits();
    m_bListGuard = false;
    m_preview->update();
}

void CCharKerningPage::SetGlyphString(std::vector<uint16_t> glyphs)
{
    // The remembered values belong to the boxes of one string, so they are dropped when it changes
    // and kept when the same string is set again.
    if (glyphs != m_glyphs)
        m_typedFrom.clear();
    m_glyphs = std::move(glyphs);
}

// Writes every visible pair whose box differs from the rows. A value that is not 0 must pass
// ChangeThatFits first; a removal goes straight in.
void CCharKerningPage::CommitValueEdits()
{
    bool typed = false;
    for (size_t i = 0; i + 1 < m_glyphs.size(); ++i) {
        const long long value = ReadDecimalValue(m_valueEdits[i]->text());
        if (!IsKerningValueInRange(value))
            continue;
        const uint16_t first = m_glyphs[i];
        const uint16_t second = m_glyphs[i + 1];
        const int found = FindKernPair(Pairs(), first, second);
        const int16_t now = found < 0 ? 0 : Pairs()[size_t(found)].value;
        // try_emplace keeps the first value recorded. When -50 is overwritten with -80, the
        // emptied box takes the pair out, yet -50 stays on record, and a refused -8 brings it
        // back.
        m_typedFrom.try_emplace({first, second}, now);
        if (value == now)
            continue;
        // A pair taken out (the sign or the emptied box on the way to a new
        // value too) is asked when the sheet is closed with OK.
        if (value != 0 && !ChangeThatFits(first, second, int16_t(value)))
            continue;
        PutPair(first, second, int16_t(value));
        // An accepted value becomes the one to return to: once -8 is taken, a refused -80 goes
        // back to -8. A removal is not recorded, since it may be only a step towards a new value.
        if (value != 0)
            m_typedFrom[{first, second}] = int16_t(value);
        typed |= value != 0;
    }
    // Told as a value is typed; a pair only taken out is told by the save.
    if (typed)
        m_leftOut.TellOnce(*m_pDoc);
}

// Keeps the rows and the list model in step. Each removal or shown insertion sits between the
// model's begin and end calls, and the index of a held pair doubles as its row.
void CCharKerningPage::PutPair(uint16_t first, uint16_t second, int16_t value)
{
    const int held = FindKernPair(Pairs(), first, second);
    if (value == 0) {
        if (held >= 0) {
            m_pairModel->BeginRemove(held);
            RemoveKernPair(Pairs(), first, second);
            m_pairModel->EndRemove();
            // The list would pass the highlight on to the next row, which the
            // boxes do not name: they keep the pair typed, which the value
            // typed next sets again.
            SelectRow(-1);
        }
        return;
    }
    if (held >= 0) {
        SetKernPair(Pairs(), first, second, value);
        m_pairModel->RowChanged(held);
        return;
    }
    // The place is asked before the pair is set, because the model has to announce the row before
    // it exists. A negative place means there is no row to announce, so the pair is stored without
    // telling the model.
    const int row = Pairs().PlaceOf(first, second).index;
    if (row < 0) {
        SetKernPair(Pairs(), first, second, value);
        return;
    }
    m_pairModel->BeginInsert(row);
    SetKernPair(Pairs(), first, second, value);
    m_pairModel->EndInsert();
    SelectRow(row);
}

bool CCharKerningPage::FitsInFont(const CKernPairRows& rows) const
{
    // The check runs on a copy of the document's stores. The other page's pending work goes in
    // first, when there is any, then this page's, so the answer covers what OK would write from
    // both.
    GposStoreSnapshot stores = m_pDoc->CurrentGposStores();
    if (m_otherPageWork)
        m_otherPageWork(stores);
    return m_work.FitsInFont(*m_pDoc, std::move(stores), m_bVertical, rows);
}

// Tries the value on copied rows, leaving the working pairs alone until the answer is yes. On a
// refusal it restores the pair, its boxes and its row before the message appears.
bool CCharKerningPage::ChangeThatFits(uint16_t first, uint16_t second, int16_t value)
{
    // Every value is asked, not only a new pair: a value changed in a lookup
    // holding more than a save can write leaves a table no save can write.
    // The rows copied share every list; the pair's own is copied as it is set.
    CKernPairRows rows = Pairs();
    // Only the copy changes here; on success the caller stores the value with PutPair.
    rows.Set(first, second, value);
    if (FitsInFont(rows))
        return true;
    // CommitValueEdits has recorded this pair before calling, so the lookup finds the value from
    // before the typing, with 0 for no pair.
    const int16_t before = m_typedFrom[{first, second}];
    PutPair(first, second, before);
    // Every box of the same pair shows what it holds again.
    const QString text = before == 0 ? QString() : QString::number(before);
    const bool guard = m_bValueGuard;
    m_bValueGuard = true;
    for (size_t j = 0; j + 1 < m_glyphs.size(); ++j)
        if (m_glyphs[j] == first && m_glyphs[j + 1] == second)
            SetBoxText(m_valueEdits[j], text);
    m_bValueGuard = guard;
    const QString pair = QStringLiteral("%1 と %2 のペア").arg(m_pDoc->GlyphMessageText(first), m_pDoc->GlyphMessageText(second));
    // A pair that had a value before the typing or was in the loaded font is reported as
    // unchanged; any other pair is reported as not added.
    const bool held = before != 0 || FindKernPair(m_work.Loaded(m_bVertical), first, second) >= 0;
    KvMessageBox(m_pDoc->GposRefusal(
                     (held ? QStringLiteral("%1の値は変更しませんでした。") : QStringLiteral("%1は追加しませんでした。")).arg(pair)) +
                     KerningSystemsLine(*m_pDoc, m_bVertical, first, second),
                 MB_OK | MB_ICONWARNING);
    return false;
}

QString CCharKerningPage::ChangeToUndoText() const
{
    // Horizontal changes are named before vertical ones. When neither orientation has a change, or
    // the page was never initialised, the text points to the group kerning instead.
    for (const bool vertical : {false, true}) {
        const std::optional<KernFlatData> change = m_bInitialised ? m_work.FirstChange(vertical) : std::nullopt;
        if (!change)
            continue;
        const bool held = FindKernPair(m_work.Loaded(vertical), change->first, change->second) >= 0;
        // A value of 0 marks a pair that was loaded and has been taken out; otherwise the loaded
        // rows decide between a changed and an added pair.
        const QString what = change->value == 0 ? QStringLiteral("削除") : held ? QStringLiteral("値の変更") : QStringLiteral("追加");
        return QStringLiteral("%1%2 と %3 のペアの%4を元に戻すか、キャンセルしてください。")
                   .arg(vertical ? QStringLiteral("縦書きの ") : QString(), m_pDoc->GlyphMessageText(change->first),
                        m_pDoc->GlyphMessageText(change->second), what) +
               KerningSystemsLine(*m_pDoc, vertical, change->first, change->second);
    }
    return QStringLiteral("グループ単位のカーニングの変更を元に戻すか、キャンセルしてください。");
}

void CCharKerningPage::PutWorkInto(GposStoreSnapshot& stores) const
{
    if (m_bInitialised)
        m_work.PutInto(stores);
}

void CCharKerningPage::SetCharacterText(const QString& text)
{
    m_charEdit->setText(text);
    RefreshValueEdits(true);
}

void CCharKerningPage::OnOrientation(bool vertical)
{
    if (vertical == m_bVertical)
        return;
    // The text outlives the switch but its glyphs do not: it is parsed again after m_bVertical has
    // changed, because the same characters can stand for other glyphs in vertical writing.
    const QString text = m_charEdit->text();
    m_filterCheck->setText(vertical ? kFilterVertical : kFilterHorizontal);
    m_bVertical = vertical;
    RebuildPairList(false);
    SetCharacterText(text);
}

// The typed text is dropped because its meaning changes with the filter: under it, the text names
// only the second glyph. The page then starts over from the first pair of the newly filtered list.
void CCharKerningPage::OnFilterClicked()
{
    m_bTextGuard = true;
    m_charEdit->clear();
    m_bTextGuard = false;
    SetGlyphString({});
    m_work.SetFilter(m_filterCheck->isChecked());
    RebuildPairList(true);
    ShowListPair(0);
    // The seeded glyph string is already right, so only the boxes and the preview are refreshed,
    // without parsing the text.
    RefreshValueEdits(false);
}

void CCharKerningPage::OnPickGlyphs()
{
    GlyphPickRequest request;
    request.vertical = m_bVertical;
    if (!CKerningGlyphPicker::Current().PickGlyphs(*m_pDoc, this, request))
        return;
    // Picked glyphs are added behind the present text, and the whole text is then parsed as if it
    // had been typed.
    SetCharacterText(m_charEdit->text() + PickedGlyphsText(*m_pDoc, request.picked));
}

void CCharKerningPage::OnSizeEdited()
{
    if (!m_bInitialised)
        return;
    const long long size = ReadDecimalValue(m_sizeEdit->text());
    // Sizes on the way to a valid one are passed over: typing 117 goes through 1 and 11, both
    // below 20, and the preview keeps its former size until the third digit.
    if (size < kMinPreviewSize || size > kMaxPreviewSize)
        return;
    m_preview->SetSize(int(size));
    m_preview->update();
}

void CCharKerningPage::OnExport()
{
    AskingFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    SetKerningListFilters(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The working pairs of the shown orientation are exported, so edits not yet applied are
    // included.
    ExportKerningList(dialog.selectedFiles().first(), Pairs(), m_bVertical, *m_pDoc);
}

void CCharKerningPage::OnImport()
{
    CImportKerningDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    KerningListRows list;
    if (!ReadKerningListFile(dialog.selectedFiles().first(), list))
        return;
    KerningImportContext context =
        MakeImportContext(*m_pDoc, m_bVertical, m_work.Filtered(), m_work.KeyGlyph(m_bVertical));
    // The import can ask through this callback whether a candidate list would fit. It tries the
    // list on copied rows, with the same check that typed values get.
    context.fits = [this](const KernPairList& pairs) {
        CKernPairRows rows = Pairs();
        rows.ReplaceShown(pairs);
        return FitsInFont(rows);
    };
    // The import works on a list of its own, so a failed or refused one returns with the page's
    // pairs unchanged.
    KernPairList pairs = Pairs().ToList();
    if (!ImportKerningRows(list, context, dialog.m_bAppend, pairs))
        return;
    Pairs().ReplaceShown(pairs);
    if (dialog.m_bAppend)
        FillPairRows();
    else
        RebuildPairList(true);
    ShowListPair(0);
    m_leftOut.TellOnce(*m_pDoc);
}

void CCharKerningPage::ApplyToDocument()
{
    m_work.ApplyTo(*m_pDoc);
}

void CCharKerningPage::SaveSettings()
{
    WriteSettingDword(kSection, QStringLiteral("Vertical"), m_bVertical ? 1 : 0);
    WriteSettingDword(kSection, QStringLiteral("LeftCIDisNowGlyph"), m_work.Filtered() ? 1 : 0);
    const long long size = ReadDecimalValue(m_sizeEdit->text());
    // An unfinished or out-of-range size is not saved, which leaves the last stored one in force.
    if (size >= kMinPreviewSize && size <= kMaxPreviewSize)
        WriteSettingDword(kSection, QStringLiteral("GypyhPreviewSize"), uint32_t(size));
    // This is the size of the page, not of the sheet, matching what ReadSettings compares it with.
    WriteSettingDword(kSection, QStringLiteral("cx"), uint32_t(width()));
    WriteSettingDword(kSection, QStringLiteral("cy"), uint32_t(height()));
    WriteSettingDword(kSection, QStringLiteral("GPOSPrpportional"), m_proportionalCheck->isChecked() ? 1 : 0);
}

bool CCharKerningPage::OnApply()
{
    ApplyToDocument();
    SaveSettings();
    return CPropertyPage::OnApply();
}

/*
 * Collects and checks the choices for a batch copy between two font files. The public members are
 * the caller's side and the controls the user's side: the first show copies members to controls,
 * and from then on several handlers and accept copy the controls back before they act. The
 * handlers also lock fields that the current choices make irrelevant, and Validate relies on that
 * state for the metrics. The filter values go their own way, straight into m_Filter, and are
 * stored as soon as a filter dialog is confirmed.
 */
#include "exchange/FileCopyDlg.h"

#include "exchange/FileCopySettings.h"
#include "model/DocumentWindows.h"
#include "platform/BuddyLabel.h"
#include "platform/CodeConversion.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/DropFileEdit.h"
#include "platform/FolderHelpers.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "sysfonts/SelectInstalledDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const char* const kNoSource = "コピー元ファイルを指定してください";
const char* const kNoDestination = "コピー先ファイルを指定してください";
const char* const kNoCodeFile = "コピーする文字が指定されているファイルを選択してください";
const char* const kBadCode = "コードの指定が間違っています";

QLineEdit* CodeEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(5);
    edit->setMaximumWidth(70);
    return edit;
}

QLineEdit* DigitsEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // The pattern also lets the field be empty, which TakeValues reads as 0. The validator is
    // owned by the edit and goes with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaximumWidth(70);
    return edit;
}

// Looks at the last four characters only, so the suffix has to be four long with its dot: "A.TTF"
// matches ".ttf".
bool EndsWithNoCase(const QString& path, const char* suffix)
{
    return path.right(4).compare(QString::fromLatin1(suffix), Qt::CaseInsensitive) == 0;
}

} // namespace

// codeKind is the one-based CodeKind value, not the radio index. Only the form is checked, not
// whether a font has the character: "1F600" passes for Unicode, is too long for JIS, and fails for
// CID because F is no decimal digit.
bool IsValidCodeText(const QString& text, int codeKind)
{
    if (text.isEmpty())
        return false;
    const int limit = codeKind == CodeKind::Unicode || codeKind == CodeKind::Cid ? 5 : 4;
    if (text.size() > limit)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Comparing the units directly admits ASCII digits only; QChar::isDigit would also take
        // full-width ones such as U+FF11.
        const bool digit = u >= u'0' && u <= u'9';
        if (codeKind == CodeKind::Cid ? !digit
                                      : !(digit || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

CFileCopyDlg::CFileCopyDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("一括コピー"));
    m_chooseFile = [this](Button b) { return DefaultChooseFile(b); };
    m_pickInstalled = [this](const QString& current) { return DefaultPickInstalled(current); };
    auto* layout = new QVBoxLayout(this);
    BuildSourceGroups(*layout);
    BuildCodeGroup(*layout);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* help = buttons->addButton(QStringLiteral("ﾍﾙﾌﾟ(&H)"), QDialogButtonBox::HelpRole);
    ConnectHelpButton(help, HelpContext::kFileCopy);
    SetWindowHelpContext(this, HelpContext::kFileCopy);
    layout->addWidget(buttons);
    // OK goes through this class's accept and so through Validate, while cancel closes at once.
    // The members can already hold edits by then, because handlers call TakeValues, so they count
    // only after IDOK.
    connect(buttons, &QDialogButtonBox::accepted, this, &CFileCopyDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CFileCopyDlg::~CFileCopyDlg() = default;

void CFileCopyDlg::BuildSourceGroups(QVBoxLayout& layout)
{
    // Takes the edit pointer by reference to fill the member, and files each button under its
    // control id so that the connects below and button() can find it.
    auto fileRow = [this](QVBoxLayout& into, const QString& title, CDropFileEdit*& edit,
                          std::initializer_list<std::pair<int, QString>> buttons) {
        auto* group = new QGroupBox(title, this);
        auto* row = new QHBoxLayout(group);
        edit = new CDropFileEdit(group);
        edit->setReadOnly(true);
        edit->setMinimumWidth(320);
        row->addWidget(edit, 1);
        for (const auto& [id, text] : buttons) {
            auto* b = new QPushButton(text, group);
            m_buttons[id] = b;
            row->addWidget(b);
        }
        into.addWidget(group);
    };
    fileRow(layout, QStringLiteral("コピー元ファイル"), m_source,
            {{1164, QStringLiteral("...")}, {1165, QStringLiteral("ｲﾝｽﾄｰﾙ済みを参照(&I)...")}});
    fileRow(layout, QStringLiteral("コピー先ファイル"), m_destination, {{1167, QStringLiteral("...")}});
    connect(m_buttons[1164], &QPushButton::clicked, this, &CFileCopyDlg::OnBrowseSource);
    connect(m_buttons[1165], &QPushButton::clicked, this, &CFileCopyDlg::OnBrowseInstalled);
    connect(m_buttons[1167], &QPushButton::clicked, this, &CFileCopyDlg::OnBrowseDestination);

    auto* middle = new QHBoxLayout;
    auto* types = new QGroupBox(QStringLiteral("コピー先フォントの種類(&K)"), this);
    auto* typeColumn = new QVBoxLayout(types);
    m_fontTypeGroup = new QButtonGroup(this);
    const char* const typeNames[] = {"Stdフォント (Adobe-Japan1-3)", "Proフォント (Adobe-Japan1-4)",
                                     "Pr6Nフォント (Adobe-Japan1-7)"};
    for (int i = 0; i < 3; ++i) {
        m_fontTypes[i] = new QRadioButton(QString::fromUtf8(typeNames[i]), types);
        // The group id equals the array index, so checkedId() is the m_nFontType value itself.
        m_fontTypeGroup->addButton(m_fontTypes[i], i);
        typeColumn->addWidget(m_fontTypes[i]);
    }
    middle->addWidget(types);

    auto* metrics = new QGroupBox(QStringLiteral("コピー先フォントメトリクス"), this);
    auto* grid = new QGridLayout(metrics);
    m_sameMetrics = new QCheckBox(QStringLiteral("コピー元と同じアセント・ディセント(&E)"), metrics);
    m_ascent = DigitsEdit(metrics);
    m_descent = DigitsEdit(metrics);
    grid->addWidget(m_sameMetrics, 0, 0, 1, 2);
    grid->addWidget(BuddyLabel(QStringLiteral("アセント(&A)："), m_ascent, metrics), 1, 0);
    grid->addWidget(m_ascent, 1, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("ディセント(&D)："), m_descent, metrics), 2, 0);
    grid->addWidget(m_descent, 2, 1);
    // clicked is sent for user clicks but not for setChecked. With toggled, PutValues would start
    // this handler halfway, and its TakeValues would overwrite members that had not reached their
    // controls yet.
    connect(m_sameMetrics, &QCheckBox::clicked, this, &CFileCopyDlg::OnSameMetrics);
    middle->addWidget(metrics);

    auto* transform = new QGroupBox(QStringLiteral("変形"), this);
    auto* transformRow = new QHBoxLayout(transform);
    m_filter = new QComboBox(transform);
    m_filterSettings = new QPushButton(QStringLiteral("設定(&V)..."), transform);
    transformRow->addWidget(m_filter);
    transformRow->addWidget(m_filterSettings);
    connect(m_filter, &QComboBox::currentIndexChanged, this, &CFileCopyDlg::OnFilterChange);
    connect(m_filterSettings, &QPushButton::clicked, this, &CFileCopyDlg::OnFilterSettings);
    middle->addWidget(transform);
    layout.addLayout(middle);
}

void CFileCopyDlg::BuildCodeGroup(QVBoxLayout& layout)
{
    auto* group = new QGroupBox(QStringLiteral("コピー文字コード"), this);
    auto* column = new QVBoxLayout(group);
    auto* fileRow = new QHBoxLayout;
    m_specifyByFile = new QCheckBox(QStringLiteral("ファイルで指定(&S)"), group);
    m_codeFile = new CDropFileEdit(group);
    m_codeFile->setReadOnly(true);
    m_buttons[1169] = new QPushButton(QStringLiteral("..."), group);
    fileRow->addWidget(m_specifyByFile);
    fileRow->addWidget(new QLabel(QStringLiteral("ファイル："), group));
    fileRow->addWidget(m_codeFile, 1);
    fileRow->addWidget(m_buttons[1169]);
    column->addLayout(fileRow);

    auto* ranges = new QHBoxLayout;
    auto* from = new QGroupBox(QStringLiteral("コピー元"), group);
    auto* fromGrid = new QGridLayout(from);
    m_allCodes = new QCheckBox(QStringLiteral("すべての文字コード(&L)"), from);
    m_from = CodeEdit(from);
    m_to = CodeEdit(from);
    fromGrid->addWidget(m_allCodes, 0, 0, 1, 4);
    fromGrid->addWidget(BuddyLabel(QStringLiteral("コード(&D)："), m_from, from), 1, 0);
    fromGrid->addWidget(m_from, 1, 1);
    fromGrid->addWidget(new QLabel(QStringLiteral("～"), from), 1, 2);
    fromGrid->addWidget(m_to, 1, 3);
    auto* to = new QGroupBox(QStringLiteral("コピー先"), group);
    auto* toGrid = new QGridLayout(to);
    m_sameCode = new QCheckBox(QStringLiteral("コピー元と同じコードにコピーする(&M)"), to);
    m_firstTarget = CodeEdit(to);
    toGrid->addWidget(m_sameCode, 0, 0, 1, 2);
    toGrid->addWidget(BuddyLabel(QStringLiteral("先頭コード(&T)："), m_firstTarget, to), 1, 0);
    toGrid->addWidget(m_firstTarget, 1, 1);
    auto* kinds = new QGroupBox(QStringLiteral("コード種別(&C)"), group);
    auto* kindColumn = new QVBoxLayout(kinds);
    m_codeKindGroup = new QButtonGroup(this);
    const char* const kindNames[] = {"シフトJISコード", "JISコード", "Unicode", "CID"};
    for (int i = 0; i < 4; ++i) {
        m_codeKinds[i] = new QRadioButton(QString::fromUtf8(kindNames[i]), kinds);
        // Ids run from 0 while CodeKind runs from 1, so Validate adds one. ApplyCidRule depends on
        // Unicode being index 2 and CID index 3.
        m_codeKindGroup->addButton(m_codeKinds[i], i);
        kindColumn->addWidget(m_codeKinds[i]);
    }
    ranges->addWidget(from);
    ranges->addWidget(to);
    ranges->addWidget(kinds);
    column->addLayout(ranges);
    layout.addWidget(group);

    connect(m_buttons[1169], &QPushButton::clicked, this, &CFileCopyDlg::OnBrowseCodeFile);
    connect(m_specifyByFile, &QCheckBox::clicked, this, &CFileCopyDlg::OnSpecifyByFile);
    connect(m_allCodes, &QCheckBox::clicked, this, &CFileCopyDlg::OnAllCodes);
    connect(m_sameCode, &QCheckBox::clicked, this, &CFileCopyDlg::OnSameCode);
}

QLineEdit* CFileCopyDlg::sourceEdit() const
{
    return m_source;
}

QLineEdit* CFileCopyDlg::destinationEdit() const
{
    return m_destination;
}

QLineEdit* CFileCopyDlg::codeFileEdit() const
{
    return m_codeFile;
}

QPushButton* CFileCopyDlg::button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CFileCopyDlg::showEvent(QShowEvent* event)
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        // The values must reach the controls before the handlers run, because these begin with
        // TakeValues and would otherwise replace the caller's members with the blank controls. A
        // later show skips the block and keeps what the user entered.
        PutValues();
        OnSpecifyByFile();
        OnSameMetrics();
        // clear and the first addItem can change the current index, so signals are held back and
        // OnFilterChange is called once at the end. It sets m_Filter.kind to 0, whatever it held
        // before.
        const QSignalBlocker blocker(m_filter);
        m_filter->clear();
        for (const char* name : {"なし", "太さ変更", "袋文字", "白抜き"})
            m_filter->addItem(QString::fromUtf8(name));
        m_filter->setCurrentIndex(0);
        OnFilterChange();
    }
    QDialog::showEvent(event);
}

int CFileCopyDlg::DoModal()
{
    if (ModalRunner<CFileCopyDlg>::Installed())
        return ModalRunner<CFileCopyDlg>::Run(*this, IDCANCEL);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CFileCopyDlg::PutValues()
{
    m_source->setText(m_strSourcePath);
    m_destination->setText(m_strDestinationPath);
    m_sameMetrics->setChecked(m_bSameMetrics);
    m_ascent->setText(QString::number(m_nAscent));
    m_descent->setText(QString::number(m_nDescent));
    m_specifyByFile->setChecked(m_bSpecifyByFile);
    m_codeFile->setText(m_strCodeFilePath);
    m_allCodes->setChecked(m_bAllCodes);
    m_from->setText(m_strFrom);
    m_to->setText(m_strTo);
    m_sameCode->setChecked(m_bSameCode);
    m_firstTarget->setText(m_strFirstTarget);
    // An index out of range checks no radio button. The next TakeValues then gets -1 from
    // checkedId and stores 0, so a code kind of 7 ends up as Shift-JIS.
    if (m_nCodeKind >= 0 && m_nCodeKind < 4)
        m_codeKinds[m_nCodeKind]->setChecked(true);
    if (m_nFontType >= 0 && m_nFontType < 3)
        m_fontTypes[m_nFontType]->setChecked(true);
}

// Reads the whole form except the filter, not just the control that changed, so it must not run
// before PutValues. An empty number becomes 0: as an ascent in use Validate refuses it, as a
// descent it lies in the range.
void CFileCopyDlg::TakeValues()
{
    m_strSourcePath = m_source->text();
    m_strDestinationPath = m_destination->text();
    m_bSameMetrics = m_sameMetrics->isChecked();
    m_nAscent = m_ascent->text().toUInt();
    m_nDescent = m_descent->text().toUInt();
    m_bSpecifyByFile = m_specifyByFile->isChecked();
    m_strCodeFilePath = m_codeFile->text();
    m_bAllCodes = m_allCodes->isChecked();
    m_strFrom = m_from->text();
    m_strTo = m_to->text();
    m_bSameCode = m_sameCode->isChecked();
    m_strFirstTarget = m_firstTarget->text();
    m_nCodeKind = std::max(0, m_codeKindGroup->checkedId());
    m_nFontType = std::max(0, m_fontTypeGroup->checkedId());
}

QString CFileCopyDlg::DefaultChooseFile(Button b)
{
    switch (b) {
    case BrowseSource:
        return QFileDialog::getOpenFileName(this, QStringLiteral("コピー元ファイル"), QString(),
                                            QStringLiteral("フォントファイル (*.otf *.ttf *.ttc);;OpenTypeフォント (*.otf);;"
                                                           "TrueTypeフォント (*.ttf *.ttc);;すべてのファイル (*)"));
    case BrowseDestination: {
        QFileDialog dialog(this, QStringLiteral("コピー先ファイル"), QString(),
                           QStringLiteral("OpenTypeフォント (*.otf);;すべてのファイル (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets .otf here, so OnBrowseDestination tests the
        // completed name: "new" becomes "new.otf".
        dialog.setDefaultSuffix(QStringLiteral("otf"));
        // An existing destination is updated, not replaced: no overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    case BrowseCodeFile:
        return QFileDialog::getOpenFileName(this, QStringLiteral("コピーコードファイル"), QString(),
                                            QStringLiteral("コピーコードファイル (*.csv *.txt);;CSVファイル (*.csv);;"
                                                           "テキストファイル (*.txt);;すべてのファイル (*)"));
    }
    return QString();
}

QString CFileCopyDlg::DefaultPickInstalled(const QString& current)
{
    return PickInstalledFontFile(this, true, current);
}

// Checking Unicode unchecks CID, as the group is exclusive. Merely disabling CID would leave it
// selected, and TakeValues would still report it. With "A.ttf" and CID chosen, the kind moves from
// index 3 to 2.
void CFileCopyDlg::ApplyCidRule(bool collectionsToo)
{
    const QString path = m_source->text();
    const bool trueType = EndsWithNoCase(path, ".ttf") || (collectionsToo && EndsWithNoCase(path, ".ttc"));
    QRadioButton* cid = m_codeKinds[3];
    cid->setEnabled(!trueType);
    if (trueType && cid->isChecked())
        m_codeKinds[2]->setChecked(true);
}

void CFileCopyDlg::OnBrowseSource()
{
    const QString path = m_chooseFile(BrowseSource);
    if (path.isEmpty())
        return;
    m_source->setText(path);
    ApplyCidRule(false);
}

void CFileCopyDlg::OnBrowseInstalled()
{
    const QString path = m_pickInstalled(m_source->text());
    if (path.isEmpty())
        return;
    m_source->setText(path);
    ApplyCidRule(true);
}

void CFileCopyDlg::OnBrowseDestination()
{
    const QString path = m_chooseFile(BrowseDestination);
    if (path.isEmpty())
        return;
    m_destination->setText(path);
    // Font type and metrics are choices for a file that is yet to be created; an existing
    // destination locks them.
    EnableNewFontControls(!FileExists(path));
}

void CFileCopyDlg::OnBrowseCodeFile()
{
    const QString path = m_chooseFile(BrowseCodeFile);
    if (!path.isEmpty())
        m_codeFile->setText(path);
}

void CFileCopyDlg::OnSameMetrics()
{
    TakeValues();
    // The box's own enabled state is tested too, so the fields stay locked for an existing
    // destination even when the box is clear.
    m_ascent->setEnabled(!m_bSameMetrics && m_sameMetrics->isEnabled());
    m_descent->setEnabled(!m_bSameMetrics && m_sameMetrics->isEnabled());
}

void CFileCopyDlg::OnSpecifyByFile()
{
    TakeValues();
    m_buttons[1169]->setEnabled(m_bSpecifyByFile);
    m_allCodes->setEnabled(!m_bSpecifyByFile);
    m_sameCode->setEnabled(!m_bSpecifyByFile);
    // With a code file the typed codes are not checked, and the early return matters: OnAllCodes
    // and OnSameCode would make the edits writable again whenever their boxes are clear. Without a
    // file these two restore the locks from the boxes.
    if (m_bSpecifyByFile) {
        for (QLineEdit* edit : {m_from, m_to, m_firstTarget})
            edit->setReadOnly(true);
        return;
    }
    OnAllCodes();
    OnSameCode();
}

void CFileCopyDlg::OnAllCodes()
{
    TakeValues();
    m_from->setReadOnly(m_bAllCodes);
    m_to->setReadOnly(m_bAllCodes);
}

void CFileCopyDlg::OnSameCode()
{
    TakeValues();
    m_firstTarget->setReadOnly(m_bSameCode);
}

void CFileCopyDlg::OnFilterChange()
{
    // The list index serves as the kind, so the items added in showEvent must keep the order of
    // the BatchFilterSettings constants. An empty list gives -1, which becomes 0.
    m_Filter.kind = std::max(0, m_filter->currentIndex());
    m_filterSettings->setEnabled(m_Filter.kind == BatchFilterSettings::Thickness
                                 || m_Filter.kind == BatchFilterSettings::Hollow);
}

void CFileCopyDlg::OnFilterSettings()
{
    if (m_Filter.kind == BatchFilterSettings::Thickness) {
        // The filter dialog works on a copy, so a cancel leaves m_Filter and the stored settings
        // untouched.
        ThicknessFilterSettings settings;
        settings.valueX = m_Filter.thicknessX;
        settings.valueY = m_Filter.thicknessY;
        settings.modifySize = m_Filter.thicknessKeepSize;
        settings.showWhenDoLocked = true;
        if (!KvDocumentWindows().EditThicknessFilterSettings(settings, false))
            return;
        m_Filter.thicknessX = settings.valueX;
        m_Filter.thicknessY = settings.valueY;
        m_Filter.thicknessKeepSize = settings.modifySize;
        // Stored right away, so the values last even if this dialog is cancelled later. The call
        // writes the hollow values along with them.
        WriteBatchFilterSettings(m_Filter);
    } else if (m_Filter.kind == BatchFilterSettings::Hollow) {
        HollowFilterSettings settings;
        settings.width = m_Filter.hollowWidth;
        settings.modifySize = m_Filter.hollowKeepSize;
        settings.showWhenDoLocked = true;
        if (!KvDocumentWindows().EditHollowFilterSettings(settings, false))
            return;
        m_Filter.hollowWidth = settings.width;
        m_Filter.hollowKeepSize = settings.modifySize;
        WriteBatchFilterSettings(m_Filter);
    }
}

// Reads the check box rather than m_bSameMetrics, which is only as recent as the last TakeValues.
// Metric fields disabled here are passed over by the range checks in Validate.
void CFileCopyDlg::EnableNewFontControls(bool isNew)
{
    for (QRadioButton* radio : m_fontTypes)
        radio->setEnabled(isNew);
    m_sameMetrics->setEnabled(isNew);
    m_ascent->setEnabled(isNew && !m_sameMetrics->isChecked());
    m_descent->setEnabled(isNew && !m_sameMetrics->isChecked());
}

void CFileCopyDlg::Refuse(const QString& message, QWidget* focus)
{
    KvMessageBox(message);
    if (focus)
        focus->setFocus();
}

// Tests the members rather than the controls' texts, so TakeValues has to come first, as in
// accept. The first failure ends the run, which makes the order here the order in which the user
// is asked to correct things.
bool CFileCopyDlg::Validate()
{
    if (m_strSourcePath.isEmpty()) {
        Refuse(QString::fromUtf8(kNoSource), m_buttons[1164]);
        return false;
    }
    if (m_strDestinationPath.isEmpty()) {
        Refuse(QString::fromUtf8(kNoDestination), m_buttons[1167]);
        return false;
    }
    // From radio index to CodeKind: the default 2, Unicode, becomes 3.
    const int codeKind = m_nCodeKind + 1;
    if (m_bSpecifyByFile) {
        if (m_strCodeFilePath.isEmpty()) {
            Refuse(QString::fromUtf8(kNoCodeFile), m_buttons[1169]);
            return false;
        }
    } else {
        // Each row says whether a code is in use, then gives its text and the edit to focus. With
        // all codes chosen and the same-code box clear, only the first target code is tested.
        const std::pair<bool, std::pair<const QString*, QLineEdit*>> codes[] = {
            {!m_bAllCodes, {&m_strFrom, m_from}},
            {!m_bAllCodes, {&m_strTo, m_to}},
            {!m_bSameCode, {&m_strFirstTarget, m_firstTarget}},
        };
        for (const auto& [checked, code] : codes) {
            if (checked && !IsValidCodeText(*code.first, codeKind)) {
                Refuse(QString::fromUtf8(kBadCode), code.second);
                return false;
            }
        }
    }
    // A disabled field is skipped, since its number has no say when the metrics follow the source
    // or the destination exists. Both ends are allowed: 500 and 1200 pass, 499 and 1201 do not.
    if (m_ascent->isEnabled() && (m_nAscent < 500 || m_nAscent > 1200)) {
        Refuse(QStringLiteral("アセントには%1～%2の値を設定してください").arg(500).arg(1200), m_ascent);
        return false;
    }
    if (m_descent->isEnabled() && m_nDescent > 500) {
        Refuse(QStringLiteral("ディセントには%1～%2の値を設定してください").arg(0).arg(500), m_descent);
        return false;
    }
    return true;
}

void CFileCopyDlg::accept()
{
    TakeValues();
    if (Validate())
        QDialog::accept();
}

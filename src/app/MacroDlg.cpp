/*
 * Lists the macros of one folder in an editable box and lets the user run, edit or delete the one
 * named there. Those three handlers first copy the box's text into m_strMacroName, then look it up
 * in m_entries. One index serves both the box's items and m_entries, so the two must change
 * together. DoModal calls Prepare first, which loads the editor setting and fills the list from
 * m_strFolder. A successful run leaves its result in the public members and accepts the dialog.
 */
#include "app/MacroDlg.h"

#include "app/MacroText.h"
#include "app/NewMacroDlg.h"
#include "app/SetupMacroDlg.h"
#include "platform/BuddyLabel.h"
#include "platform/FileErrors.h"
#include "platform/FileNameBytes.h"
#include "platform/FolderHelpers.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kNoName = QStringLiteral("マクロ名を指定してください");

// The editor macros open in: the user's choice, else $VISUAL, else $EDITOR,
// else the desktop's opener.
QString DefaultMacroEditor()
{
    // A variable that is unset or holds only blanks is passed over: with VISUAL blank and EDITOR
    // set to vi, the result is vi.
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const QString editor = qEnvironmentVariable(variable);
        if (!editor.trimmed().isEmpty())
            return editor;
    }
    return QStringLiteral("xdg-open");
}

} // namespace

CMacroDlg::CMacroDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("マクロ"));
    m_pNames = new QComboBox(this);
    m_pNames->setEditable(true);
    // Enter must not add the typed text as an item: m_entries would have no entry for it, and the
    // indexes of the two would no longer agree.
    m_pNames->setInsertPolicy(QComboBox::NoInsert);
    // The list offers the macros; a typed name is the name asked for, which
    // the box would otherwise finish into the first macro it begins (Move
    // into MoveFar, run in its place).
    m_pNames->setCompleter(nullptr);
    m_pNames->lineEdit()->setMaxLength(260);
    m_pFolder = new QLineEdit(this);
    m_pFolder->setReadOnly(true);

    auto* run = new QPushButton(QStringLiteral("実行(&R)"), this);
    auto* close = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    auto* edit = new QPushButton(QStringLiteral("編集(&E)"), this);
    auto* remove = new QPushButton(QStringLiteral("削除(&D)"), this);
    auto* settings = new QPushButton(QStringLiteral("設定(&S)..."), this);
    auto* folder = new QPushButton(QStringLiteral("..."), this);
    auto* help = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ(&H)"), this);
    help->setObjectName(QStringLiteral("IDHELP"));
    ConnectHelpButton(help, HelpContext::kMacro);
    SetWindowHelpContext(this, HelpContext::kMacro);
    run->setObjectName(QStringLiteral("run"));
    edit->setObjectName(QStringLiteral("edit"));
    remove->setObjectName(QStringLiteral("delete"));
    run->setDefault(true);
    connect(run, &QPushButton::clicked, this, &CMacroDlg::OnRun);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit, &QPushButton::clicked, this, &CMacroDlg::OnEdit);
    connect(remove, &QPushButton::clicked, this, &CMacroDlg::OnDelete);
    connect(settings, &QPushButton::clicked, this, &CMacroDlg::OnSettings);
    connect(folder, &QPushButton::clicked, this, &CMacroDlg::OnChooseFolder);

    auto* grid = new QGridLayout(this);
    grid->addWidget(BuddyLabel(QStringLiteral("マクロ名(&M):"), m_pNames, this), 0, 0);
    grid->addWidget(m_pNames, 1, 0, 4, 1);
    grid->addWidget(run, 1, 1);
    grid->addWidget(close, 2, 1);
    grid->addWidget(edit, 3, 1);
    grid->addWidget(remove, 4, 1);
    grid->addWidget(settings, 5, 1);
    grid->addWidget(help, 6, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("マクロ保存先フォルダ(&F):"), m_pFolder, this), 6, 0);
    grid->addWidget(m_pFolder, 7, 0);
    grid->addWidget(folder, 7, 1);
}

void CMacroDlg::Prepare()
{
    // The default goes in first and the stored setting is read over it. The key must be spelled as
    // OnSettings writes it, or the user's choice would not be found again.
    m_strEditor = DefaultMacroEditor();
    ReadSettingString(kSettings, QStringLiteral("strMacroEditer"), m_strEditor);
    m_pFolder->setText(m_strFolder);
    FillList();
    // FillList puts back whatever text the box held before, so the caller's name is set after it.
    m_pNames->setEditText(m_strMacroName);
}

int CMacroDlg::DoModal()
{
    Prepare();
    // A zero timer fires only once an event loop runs, so the question comes up after the dialog
    // has started, not before exec is reached.
    if (m_strFolder.isEmpty())
        QTimer::singleShot(0, this, &CMacroDlg::OfferSampleFolder);
    if (ModalRunner<CMacroDlg>::Installed())
        return ModalRunner<CMacroDlg>::Run(*this, QDialog::Rejected);
    return exec();
}

void CMacroDlg::FillList()
{
    m_entries = ListMacroFolder(m_strFolder);
    // Clearing the box also clears its text, and the first item added becomes the current one, so
    // the text is saved here and put back at the end. Items are added in the order of m_entries,
    // which keeps the indexes equal.
    const QString typed = m_pNames->currentText();
    m_pNames->clear();
    for (const MacroEntry& entry : m_entries)
        m_pNames->addItem(entry.name, int(entry.kind));
    m_pNames->setEditText(typed);
}

void CMacroDlg::ReadName()
{
    m_strMacroName = m_pNames->currentText();
}

int CMacroDlg::FindTypedName(int start) const
{
    return FindMacroEntry(m_entries, m_strMacroName, start);
}

void CMacroDlg::SetFolder(const QString& folder)
{
    m_strFolder = folder;
    m_pFolder->setText(folder);
    FillList();
    WriteSettingString(kSettings, QStringLiteral("strMacroFolder"), folder);
}

void CMacroDlg::OnRun()
{
    ReadName();
    if (m_strMacroName.isEmpty()) {
        KvMessageBox(kNoName);
        return;
    }
    const int index = FindTypedName(0);
    if (index < 0) {
        KvMessageBox(QStringLiteral("マクロ「%1」は存在しません").arg(m_strMacroName));
        return;
    }
    const MacroEntry& entry = m_entries[size_t(index)];
    m_strFilePath = MacroEntryPath(m_strFolder, entry);
    if (!LoadMacroFileOrTell(m_strFilePath, m_strMacroText))
        return;
    // The listed spelling replaces the typed one: "move" typed for a listed Move comes back as
    // Move.
    m_strMacroName = entry.name;
    m_bVBScript = entry.kind == MacroKindVBScript;
    accept();
}

void CMacroDlg::OnEdit()
{
    ReadName();
    if (m_strFolder.isEmpty()) {
        KvMessageBox(QStringLiteral("マクロ保存先フォルダが設定されていません。"));
        return;
    }
    if (m_strMacroName.isEmpty()) {
        KvMessageBox(kNoName);
        return;
    }
    const int index = FindTypedName(1);
    MacroKind kind = MacroKindJavaScript;
    if (index >= 0) {
        kind = m_entries[size_t(index)].kind;
    } else {
        // An unlisted name means a new macro, so its kind has to be asked for; cancelling creates
        // nothing.
        CNewMacroDlg ask(this);
        if (ask.DoModal() != QDialog::Accepted)
            return;
        kind = ask.m_nType == 0 ? MacroKindVBScript : MacroKindJavaScript;
    }
    const QString path = index >= 0 ? MacroEntryPath(m_strFolder, m_entries[size_t(index)])
                                    : MacroFilePath(m_strFolder, m_strMacroName, kind);
    // Opening with WriteOnly empties an existing file, so it is done only when none is there. A
    // new name Foo with type 0 gives an empty Foo.vbs in the folder.
    if (!FileExists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            KvMessageBox(QStringLiteral("%1の作成に失敗しました").arg(path));
            return;
        }
    }
    // The new file is on disk by now, so listing the folder again picks it up.
    if (index < 0)
        FillList();
    StartEditor(path);
}

void CMacroDlg::StartEditor(const QString& path) const
{
    // The editor setting may carry its own options ("code -w"); the macro's
    // path is always one argument of its own, never re-parsed by a shell.
    QStringList command = QProcess::splitCommand(m_strEditor);
    // A blank setting splits into no words, and takeFirst needs at least one.
    if (command.isEmpty())
        return;
    const QString program = command.takeFirst();
    command << path;
    // The editor runs detached and the dialog does not wait for it. OnRun loads the text from
    // disk, so changes count only once they are saved in the editor.
    QProcess::startDetached(program, command);
}

void CMacroDlg::OnDelete()
{
    ReadName();
    if (m_strMacroName.isEmpty()) {
        KvMessageBox(kNoName);
        return;
    }
    const int index = FindTypedName(1);
    if (index < 0) {
        KvMessageBox(QStringLiteral("存在しないマクロです"));
        return;
    }
    if (KvMessageBox(QStringLiteral("%1を削除してよろしいですか？").arg(m_strMacroName), MB_YESNO) == IDNO)
        return;
    const MacroEntry entry = m_entries[size_t(index)];
    // A file that stays keeps its name in the list, and the user learns why;
    // one already gone leaves it.
    const int failure = ::unlink(FileNameToBytes(MacroEntryPath(m_strFolder, entry)).constData()) == 0 ? 0 : errno;
    // errno was read in the same expression as unlink, before another call could change it.
    if (failure != 0 && failure != ENOENT) {
        ShowSystemErrorMessage(QStringLiteral("%1を削除できませんでした。\n原因：").arg(m_strMacroName), failure);
        return;
    }
    // Both removals use the same index, so the items after it still line up with m_entries.
    m_entries.erase(m_entries.begin() + index);
    m_pNames->removeItem(index);
}

void CMacroDlg::OnSettings()
{
    CSetupMacroDlg setup(m_strEditor, m_strStartup, m_strObjName, this);
    if (setup.DoModal() != QDialog::Accepted)
        return;
    // Reached only after OK. The members serve this dialog at once, and the stored copies keep the
    // choice for later.
    m_strEditor = setup.Editor();
    m_strStartup = setup.Startup();
    m_strObjName = setup.ObjectName();
    WriteSettingString(kSettings, QStringLiteral("strMacroEditer"), m_strEditor);
    WriteSettingString(kSettings, QStringLiteral("strMacroStartup"), m_strStartup);
    WriteSettingString(kSettings, QStringLiteral("strMacroObjName"), m_strObjName);
}

void CMacroDlg::OnChooseFolder()
{
    QString start;
    // Browsing starts from the stored folder, not from m_strFolder; a result other than 1 changes
    // nothing.
    ReadSettingString(kSettings, QStringLiteral("strMacroFolder"), start);
    QString chosen;
    if (BrowseForFolder(this, start, QString(), chosen) == 1)
        SetFolder(chosen);
}

void CMacroDlg::OfferSampleFolder()
{
    show();
    const QString question = QStringLiteral(
        "マクロ保存先フォルダが設定されていません。\nドキュメントフォルダ内の「Kivrelマクロ」にして、マクロのサンプルをコピーしますか？");
    if (KvMessageBox(question, MB_YESNO) != IDYES)
        return;
    const QString folder = DefaultMacroFolder();
    if (folder.isEmpty()) {
        KvMessageBox(QStringLiteral("ドキュメントフォルダの取得に失敗しました。"));
        return;
    }
    CreateFolderForPath(folder + QStringLiteral("/x"));
    // A macro of the user's own that is newer than the sample of its name stays.
    CopyFolderTree(MacroSampleFolder(), folder, true);
    // Comes after the copy, so that the list it fills already holds the samples.
    SetFolder(folder);
}

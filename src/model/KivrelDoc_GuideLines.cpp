// The guide-line commands of the Tools menu: load the active view's guide
// lines from a file, save them to one or as the default that new views
// start with, and delete them all. Guide lines are the view's, not the
// font's: nothing here marks the document modified or records undo.

#include "formats/GuideLineFile.h"
#include "model/KivrelDoc.h"
#include "platform/CmdTarget.h"
#include "platform/FileErrors.h"
#include "platform/FilePrompt.h"
#include "platform/FolderHelpers.h"
#include "platform/KvMirrorFile.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/RegularFile.h"
#include "platform/WinApp.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>

namespace {

constexpr unsigned ID_SAVE_GUIDE_LINES = 32936;
constexpr unsigned ID_LOAD_GUIDE_LINES = 32937;
constexpr unsigned ID_SAVE_GUIDE_LINES_DEFAULT = 32938;
constexpr unsigned ID_DELETE_ALL_GUIDE_LINES = 33120;

const char* const kGuideFilter = "補助線ファイル (*.guide)|*.guide|すべてのファイル (*.*)|*.*||";
const char* const kAskSaveDefault =
    "現在の補助線を初期値として保存します。補助線がない場合、初期値はクリアされます。";
const char* const kAskDeleteAll = "すべての補助線を削除します。\nよろしいですか？";

bool HasGuides(CGlyphViewLink* view)
{
    const GuideLineLists* lists = view ? view->GetGuideLines() : nullptr;
    return lists && !lists->empty();
}

// The path the user chose, empty when cancelled.
QString PromptForGuideFile(CFilePrompt::Kind kind)
{
    CFilePrompt prompt;
    prompt.kind = kind;
    prompt.defaultExtension = QStringLiteral("guide");
    prompt.filter = QString::fromUtf8(kGuideFilter);
    prompt.parent = AfxGetMainWnd();
    return prompt.DoModal() == IDOK ? prompt.chosenPath : QString();
}

// Writes the lists through the safe-save file, so that a failed write leaves
// the old file as it was. False after the error box.
bool WriteGuideFile(const QString& path, const GuideLineLists& lists)
{
    CKvMirrorFile file;
    FileException error;
    if (!file.Open(path, DiskFile::modeCreate | DiskFile::modeWrite, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    try {
        const QByteArray bytes = EncodeGuideLineFile(lists);
        file.Write(bytes.constData(), uint32_t(bytes.size()));
        file.Close();
    } catch (const FileException& failure) {
        file.Abort();
        ShowFileWriteError(failure);
        return false;
    }
    return true;
}

} // namespace

void CKivrelDoc::AddGuideLineCommands()
{
    OnActiveViewCommand(ID_LOAD_GUIDE_LINES, [this](CGlyphViewLink& view) { OnLoadGuideLines(view); });
    OnActiveViewCommand(ID_SAVE_GUIDE_LINES, [this](CGlyphViewLink& view) { OnSaveGuideLines(view); });
    OnActiveViewCommand(ID_DELETE_ALL_GUIDE_LINES, [this](CGlyphViewLink& view) { OnDeleteAllGuideLines(view); });
    // The question comes before the window is looked for.
    OnCommand(ID_SAVE_GUIDE_LINES_DEFAULT, [this] { OnSaveGuideLinesAsDefault(GetActiveEditView()); });
    for (unsigned id : {ID_SAVE_GUIDE_LINES, ID_DELETE_ALL_GUIDE_LINES}) {
        OnUpdateCommandUI(id, [this](CCmdUI* cmdUI) {
            if (CGlyphViewLink* view = GetActiveEditView())
                cmdUI->Enable(HasGuides(view));
        });
    }
}

void CKivrelDoc::OnLoadGuideLines(CGlyphViewLink& view)
{
    GuideLineLists* lists = view.GetGuideLines();
    if (!lists)
        return;
    const QString path = PromptForGuideFile(CFilePrompt::Kind::Open);
    if (path.isEmpty())
        return;
    QFile file(path);
    FileException openError;
    if (!OpenRegularFile(file, QIODevice::ReadOnly, &openError)) {
        ShowFileOpenError(openError);
        return;
    }
    // A file that is not read to its end changes nothing: the guides of its
    // completed records would pass for the whole file.
    GuideLineLists read = *lists;
    // The file was opened from a descriptor, which leaves it without a name.
    if (!ReadGuideLineFile(file, path, read, true))
        return;
    *lists = std::move(read);
    view.RefreshGlyphView();
}

void CKivrelDoc::OnSaveGuideLines(CGlyphViewLink& view)
{
    const GuideLineLists* lists = view.GetGuideLines();
    if (!lists)
        return;
    const QString path = PromptForGuideFile(CFilePrompt::Kind::Save);
    if (!path.isEmpty())
        WriteGuideFile(path, *lists);
}

void CKivrelDoc::OnSaveGuideLinesAsDefault(CGlyphViewLink* view)
{
    if (KvMessageBox(QString::fromUtf8(kAskSaveDefault), MB_OKCANCEL) == IDCANCEL || !view)
        return;
    const QString path = view->GetDefaultGuidePath();
    if (path.isEmpty())
        return;
    if (!HasGuides(view)) {
        QFile::remove(path);
        return;
    }
    CreateFolderForPath(path);
    WriteGuideFile(path, *view->GetGuideLines());
}

void CKivrelDoc::OnDeleteAllGuideLines(CGlyphViewLink& view)
{
    GuideLineLists* lists = view.GetGuideLines();
    if (!lists || KvMessageBox(QString::fromUtf8(kAskDeleteAll), MB_YESNO) != IDYES)
        return;
    lists->vertical.clear();
    lists->horizontal.clear();
    view.RefreshGlyphView();
}

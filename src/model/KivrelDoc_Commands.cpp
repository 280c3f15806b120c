// The font document's message map and its small commands: printing, the
// temporary installation, the related-character window and the moves from
// glyph to glyph; and the helpers other parts call by name.

#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/CommandIds.h"
#include "platform/DocumentShell.h"
#include "platform/FileErrors.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/RegularFile.h"
#include "platform/WinApp.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_TEMPORARY_INSTALL = 33080;
constexpr unsigned ID_RELATED_CHAR_WINDOW = 33119;
constexpr unsigned ID_OTHER_CHAR_SAME = 32777;
constexpr unsigned ID_OTHER_CHAR_NEW = 32778;
// The four move ids must stay consecutive and in this order. The update rule in
// AddDocumentCommands covers them as one range, 32779 to 32782, and tells next from previous by
// comparing an id with ID_NEXT_CHAR_SAME.
constexpr unsigned ID_PREV_CHAR_SAME = 32779;
constexpr unsigned ID_PREV_CHAR_NEW = 32780;
constexpr unsigned ID_NEXT_CHAR_SAME = 32781;
constexpr unsigned ID_NEXT_CHAR_NEW = 32782;

const char* const kCollectionNotInstallable =
    "WindowsではPostScriptアウトラインのコレクションフォント（ファイル拡張子が.TTC）はサポートしていないためインストールできません。";
const char* const kSaveFirst = "修正されています。\nファイルを一旦保存してから再度実行してください。";
const char* const kSameFamilyInstalled =
    "同じ書体名のフォント「%1」がパソコンにインストールされているため、本コマンドは実行できません。\n"
    "そのフォントを開いている他のKivrelで[ファイル]メニューの[一時的にインストールする]を解除するか、"
    "ユーザーのフォントフォルダからフォントを削除してから再度実行してください。";

// Does nothing while there is no character table window. QWidget::update() only schedules a paint,
// so calling this before a move or an install costs little, and repeated calls merge into one
// repaint.
void RepaintCharTable()
{
    if (QWidget* table = KvDocumentShell().state.pCharTableWnd.data())
        table->update();
}

} // namespace

// Binds command ids to handlers on this document, then lets the other groups add theirs. An update
// rule only sets how a menu item looks, so handlers such as printing and ToggleTemporaryInstall
// test their own conditions again.
void CKivrelDoc::AddDocumentCommands()
{
    AddEmbeddedBitmapCommands();
    AddNameGlyphCommands();
    OnCommand(ID_FILE_PRINT, [this] {
        if (CGlyphViewLink* view = GetActiveEditView(); view && !m_bType1Mode)
            view->DoPrintGlyphs();
    });
    OnUpdateCommandUI(ID_FILE_PRINT, [this](CCmdUI* cmdUI) { cmdUI->Enable(!m_bType1Mode); });
    OnCommand(ID_TEMPORARY_INSTALL, [this] { ToggleTemporaryInstall(); });
    OnUpdateCommandUI(ID_TEMPORARY_INSTALL, [this](CCmdUI* cmdUI) {
        // The same condition guards ToggleTemporaryInstall, so the item is enabled just when the
        // toggle gets past its first test. The check mark also needs it, so a disabled item is
        // never shown as checked.
        const bool available = !m_bInstalledFont && !KvDocumentShell().state.bGaijiMode;
        cmdUI->Enable(available);
        cmdUI->SetCheck(available && m_bTemporaryInstalled ? 1 : 0);
    });
    OnCommand(ID_RELATED_CHAR_WINDOW, [this] { OnRelatedCharWindow(); });
    OnUpdateCommandUI(ID_RELATED_CHAR_WINDOW, [this](CCmdUI* cmdUI) {
        const bool available = !KvDocumentShell().state.bGaijiMode;
        cmdUI->Enable(available);
        cmdUI->SetCheck(available && IsRelatedWindowShown() ? 1 : 0);
    });

    // The argument is 0 to reuse the current window and 1 to open a new one. Gaiji mode has its
    // own way of choosing a character, so the branch is taken when the command runs, not when it
    // is registered.
    auto goTo = [this](int newWindow) {
        RepaintCharTable();
        if (KvDocumentShell().state.bGaijiMode)
            GoToGaijiCharacter(newWindow);
        else
            GoToCharacter(newWindow, nullptr);
    };
    // The lambdas are captured by copy because goTo and commitPointTable are locals that end with
    // this function, while the handlers run later.
    OnCommand(ID_OTHER_CHAR_SAME, [goTo] { goTo(0); });
    OnCommand(ID_OTHER_CHAR_NEW, [goTo] { goTo(1); });
    // Used by the two same-window moves, which must commit the point table while the view still
    // shows the glyph being left. The new-window moves pass 1 and skip this step.
    auto commitPointTable = [this] {
        if (CGlyphViewLink* view = GetActiveEditView())
            view->CommitPointTable();
    };
    OnCommand(ID_PREV_CHAR_SAME, [this, commitPointTable] {
        commitPointTable();
        ShowPrevGlyph(0);
    });
    OnCommand(ID_PREV_CHAR_NEW, [this] { ShowPrevGlyph(1); });
    OnCommand(ID_NEXT_CHAR_SAME, [this, commitPointTable] {
        commitPointTable();
        ShowNextGlyph(0);
    });
    OnCommand(ID_NEXT_CHAR_NEW, [this] { ShowNextGlyph(1); });
    // In gaiji mode the moves stop at the font's first and last code.
    OnUpdateCommandUIRange(ID_PREV_CHAR_SAME, ID_NEXT_CHAR_NEW, [this](CCmdUI* cmdUI) {
        if (!KvDocumentShell().state.bGaijiMode) {
            cmdUI->Enable(true);
            return;
        }
        const uint16_t code = uint16_t(GetActiveViewCode());
        // Ids 32781 and 32782 count as next, 32779 and 32780 as previous. With codes from 0x20 to
        // 0x7E, a view at 0x20 gets next enabled and previous disabled, and a view at 0x7E the
        // reverse.
        const bool next = cmdUI->id() >= ID_NEXT_CHAR_SAME;
        cmdUI->Enable(next ? code < m_cmapLastCode : code > m_cmapFirstCode);
    });
    AddFileCommands();
    AddFileCheckCommand();
    AddSvgCommands();
    AddGlyphFileCommands();
    AddEditCommands();
    AddFilterCommands();
    AddPointCommands();
    AddRetouchCommands();
    AddOptionCommands();
    AddCharInfoCommands();
}

// Returns true only when the installed state really changed; a refusal or a failed installation
// returns false. m_bTemporaryInstalled is set after InstallTemporaryFont has succeeded, and the
// table and the related window are refreshed after the flag has its new value.
bool CKivrelDoc::ToggleTemporaryInstall()
{
    if (m_bInstalledFont || KvDocumentShell().state.bGaijiMode)
        return false;
    // Removal comes before the checks below, so a font that was modified after its installation
    // can still be uninstalled without being saved first.
    if (m_bTemporaryInstalled) {
        UninstallTemporaryFont(true);
        m_bTemporaryInstalled = false;
        RepaintCharTable();
        RefreshRelatedWindow();
        return true;
    }
    // suffix() gives the part after the last dot, so "Sample.TTC" yields "TTC" and matches
    // whatever its case. An empty path has an empty suffix and goes on to the save test.
    if (QFileInfo(GetPathName()).suffix().compare(QStringLiteral("ttc"), Qt::CaseInsensitive) == 0) {
        KvMessageBox(QString::fromUtf8(kCollectionNotInstallable));
        return false;
    }
    if (IsModified() || GetPathName().isEmpty()) {
        KvMessageBox(QString::fromUtf8(kSaveFirst));
        // An unsaved new font is marked so that it gets saved.
        if (GetPathName().isEmpty() && !IsModified())
            SetModifiedFlag(true);
        return false;
    }
    // Starts as the Japanese full name and is handed to the check; whatever it holds afterwards
    // replaces %1 in the message.
    QString found = m_Names.fullName.japanese;
    if (IsSameFamilyInstalled(found, m_Names.family.japanese)) {
        KvMessageBox(QString::fromUtf8(kSameFamilyInstalled).arg(found));
        return false;
    }
    if (!InstallTemporaryFont())
        return false;
    m_bTemporaryInstalled = true;
    RepaintCharTable();
    RefreshRelatedWindow();
    return true;
}

void CKivrelDoc::OnRelatedCharWindow()
{
    ToggleRelatedWindow();
}

// Appends to the list without clearing it, so the names already there keep their positions. 24
// names are added in the fixed order of the table, and three more, 27 in total, when numGlyphs is
// 254 or higher.
void CKivrelDoc::AddNonStandardGlyphNames(int numGlyphs, QList<QByteArray>& names)
{
    static const char* const kNames[] = {
        "Delta", "Omega", "pi", "Euro", "estimated", "partialdiff", "product", "summation",
        "uni2219", "radical", "infinity", "integral", "approxequal", "notequal", "lessequal", "greaterequal",
        "lozenge", "uni02C9", "uni00AD", "uni03A9", "uni00A0", "afii61289", "uni03BC", "uni2215",
    };
    for (const char* name : kNames)
        names.append(QByteArray(name));
    if (numGlyphs >= 254)
        names << QByteArray("uniFB00") << QByteArray("uniFB03") << QByteArray("uniFB04");
}

// Returns 1 when the file looks like MacBinary, 0 when it does not and -1 when it could not be
// read. The error message has already been shown when -1 comes back, so a caller must not treat
// the result as a plain boolean.
int CKivrelDoc::IsMacBinary(const QString& path)
{
    QFile file(path);
    FileException openError;
    if (!OpenRegularFile(file, QIODevice::ReadOnly, &openError)) {
        ShowFileReadError(openError);
        return -1;
    }
    // A file of 143 bytes or fewer is answered with 0 before anything is read, so a short file is
    // not reported as a read error.
    if (file.size() <= 143)
        return 0;
    // 75 bytes are just enough to reach offset 74, the last byte tested below. Getting fewer,
    // although the size test passed, is reported as an unexpected end of file.
    const QByteArray head = file.read(75);
    if (head.size() < 75) {
        ShowFileReadError(FileException(FileException::endOfFile, path));
        return -1;
    }
    return head[0] == 0 && head[74] == 0 ? 1 : 0;
}

// The intermediate-weight font's command on the main frame: it starts
// another copy when this one holds a font, runs the dialog, saves its
// entries, and hands the whole-font job or the one-character blend to the
// exchange code.

#include "app/AppCommandIds.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "editor/GlyphClipboard.h"
#include "exchange/CharacterBlend.h"
#include "exchange/MakeMiddleFileDlg.h"
#include "exchange/MiddleFileSettings.h"
#include "model/KivrelDoc.h"
#include "platform/CommandIds.h"
#include "platform/DocumentShell.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void CMainFrame::AddMiddleFileCommands()
{
    OnCommand(ID_START_MIDDLE_FONT, [this] { OnMakeMiddleFile(); });
}

void CMainFrame::BlendCharacterToClipboard(const QString& font1Path, const QString& font2Path,
                                           const QString& characters, double rate, bool fixOrder)
{
    const std::optional<CharacterBlendResult> blend =
        BlendCharacter({font1Path, font2Path, characters, rate, fixOrder});
    if (!blend)
        return;
    // The clipboard format carries the em of the outline: a document with
    // font 1's vertical metrics stands for it.
    CKivrelDoc metrics;
    metrics.m_Ascent = blend->ascent;
    metrics.m_Descent = blend->descent;
    metrics.m_head.unitsPerEm = blend->unitsPerEm;
    std::unique_ptr<QMimeData> data = CreateOutlineDataSource(metrics, blend->points);
    if (!data || data->formats().isEmpty())
        return;
    QGuiApplication::clipboard()->setMimeData(data.release());
    KvMessageBox(QStringLiteral("クリップボードにコピーしました。"), MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnMakeMiddleFile()
{
    if (CurrentDocument()) {
        KvDocumentShell().StartNewInstance(QStringLiteral("/MakeMiddleFile"));
        return;
    }
    CMakeMiddleFileDlg dialog(
        ReadMiddleFileSettings(),
        [this](const CharacterBlendRequest& request) {
            BlendCharacterToClipboard(request.font1Path, request.font2Path, request.characters, request.rate,
                                      request.fixOrder);
        },
        this);
    const bool confirmed = dialog.DoModal() == QDialog::Accepted;
    const MiddleFileSettings values = dialog.Values();
    WriteMiddleFileSettings(values);
    update();
    if (confirmed)
        RunMiddleFontJob(values);
    // A copy started for the job ends with it; so does one whose main window
    // was closed, or whose session ends, while the job ran (the user agreed
    // to stop it for that).
    const CMyApp* app = CMyApp::Get();
    const int abort = KvDocumentShell().state.nMiddleFontAbort;
    if ((app && app->m_cmdInfo.m_bMakeMiddleFile) || abort == 2 || abort == 3)
        PostKvCommand(this, ID_APP_EXIT);
}

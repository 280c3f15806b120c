/*
 * Gives the font dialog a title, the caller's text and a help button, and runs it through the
 * installed runner if there is one, otherwise as an ordinary modal dialog.
 */
#include "exchange/ImportNameGlyphDlg.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/ModalRunner.h"

CImportNameGlyphDlg::CImportNameGlyphDlg(const QString& text, const QString& faceName, QWidget* parent)
    : CKvFontDialog(faceName, KvFontDialogOptions{.text = text}, parent)
{
    setWindowTitle(QStringLiteral("書体名文字へのグリフ取り込み"));
    AddHelpButton(*buttonBox(), HelpContext::kNameGlyphs);
}

int CImportNameGlyphDlg::DoModal()
{
    if (ModalRunner<CImportNameGlyphDlg>::Installed())
        return ModalRunner<CImportNameGlyphDlg>::Run(*this, Rejected);
    return exec();
}

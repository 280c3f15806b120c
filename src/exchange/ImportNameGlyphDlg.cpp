#include "exchange/ImportNameGlyphDlg.h"

#include "platform/ModalRunner.h"

CImportNameGlyphDlg::CImportNameGlyphDlg(const QString& text, const QString& faceName, QWidget* parent)
    : CKvFontDialog(faceName, KvFontDialogOptions{.text = text, .helpButton = true}, parent)
{
    setWindowTitle(QStringLiteral("書体名文字へのグリフ取り込み"));
}

int CImportNameGlyphDlg::DoModal()
{
    if (ModalRunner<CImportNameGlyphDlg>::Installed())
        return ModalRunner<CImportNameGlyphDlg>::Run(*this, Rejected);
    return exec();
}

QString ImportNameGlyphText(const QString& familyName)
{
    return QStringLiteral("書体名「") + familyName +
           QStringLiteral("」の各文字へ、他のフォントからグリフを取り込みます。取り込むフォントを選択してください。\n"
                          "該当文字に、既に作成されてあるグリフは上書きされますのでご注意ください。");
}

/*
 * Asks where to save the character-list PDF and whether to embed the font, then has the PDF built
 * and written. RunCharListPdfCommand drives the sequence: it checks the font, shows the dialog,
 * stores the embedding choice, and only then tests whether embedding is possible. Each refusal
 * returns before the output file is touched.
 */
#include "exchange/PDFTableFileDialog.h"

#include "exchange/CSVFileDialog.h"
#include "exchange/CharListPdf.h"
#include "exchange/ExportFileWriter.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"
#include "platform/StringHelpers.h"
#include "platform/WaitCursor.h"

#include <QCheckBox>
#include <QGridLayout>

CPDFTableFileDialog::CPDFTableFileDialog(const QString& fileName, bool embed, QWidget* parent)
    : AskingFileDialog(parent), m_bEmbed(embed)
{
    // The embedding box is placed in the dialog's own grid layout, which a native dialog would not
    // offer.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QStringLiteral("pdf"));
    setNameFilters(CCSVFileDialog::NameFiltersFromPairs(QStringLiteral("PDFファイル (*.pdf)|*.pdf|すべてのファイル (*.*)|*|")));
    if (!fileName.isEmpty())
        selectFile(fileName);
    m_embedBox = new QCheckBox(QStringLiteral("フォントを埋め込む(&E)"), this);
    m_embedBox->setObjectName(QStringLiteral("embedBox"));
    m_embedBox->setChecked(embed);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_embedBox, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    // The clicked signal comes from the user's clicks and not from setChecked, so m_bEmbed takes
    // its starting value from the constructor argument.
    connect(m_embedBox, &QCheckBox::clicked, this, [this](bool checked) { m_bEmbed = checked; });
}

bool& CharListPdfEmbedChoice()
{
    static bool embed = false;
    return embed;
}

namespace {

// The embedding refusals; false after the message.
bool CanEmbed(const CKivrelDoc& doc)
{
    if (doc.m_OS2.fsType & 0x0002) {
        KvMessageBox(QStringLiteral("このフォントは埋め込み許可されていないため、埋め込みできません。"));
        return false;
    }
    // A font without a path has no saved file, and an editable one with changes differs from its
    // file.
    if (doc.GetPathName().isEmpty() || (doc.m_bEditable && doc.IsModified())) {
        KvMessageBox(QStringLiteral("フォントを埋め込む場合は、一旦保存してから再度行ってください。"));
        return false;
    }
    return true;
}

} // namespace

void RunCharListPdfCommand(CKivrelDoc& doc, bool gaijiMode, QWidget* parent)
{
    if (gaijiMode)
        return;
    if (!CharListSupplement(doc)) {
        KvMessageBox(QStringLiteral("このフォントには対応していないため、PDFファイルを作成できません。"));
        return;
    }
    QString name = doc.m_Names.postScriptName;
    ReplaceInvalidPathChars(name, u'_');
    CPDFTableFileDialog dialog(QStringLiteral("文字一覧") + name + QStringLiteral(".pdf"), CharListPdfEmbedChoice(), parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The choice is stored before CanEmbed runs, so it is remembered even when embedding is then
    // refused; cancelling the dialog leaves the old one.
    CharListPdfEmbedChoice() = dialog.m_bEmbed;
    if (dialog.m_bEmbed && !CanEmbed(doc))
        return;
    const CWaitCursor wait;
    CharListPdfFont font;
    if (!MakeCharListPdfFont(doc, dialog.m_bEmbed, font))
        return;
    WriteExportFile(dialog.selectedFiles().front(), BuildCharListPdf(font));
}

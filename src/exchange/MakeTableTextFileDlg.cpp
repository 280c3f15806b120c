/*
 * Adds a row of export choices to Qt's file dialog and runs the export around it. The constructor
 * shows the stored choices, the signal handlers copy the user's changes into m_Choices, and
 * RunCharListTextCommand reads m_Choices once the dialog is accepted.
 */
#include "exchange/MakeTableTextFileDlg.h"

#include "exchange/CSVFileDialog.h"
#include "exchange/ExportFileWriter.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

CMakeTableTextFileDlg::CMakeTableTextFileDlg(const QString& fileName, const CharListTextChoices& choices,
                                             QWidget* parent)
    : AskingFileDialog(parent), m_Choices(choices)
{
    // The extra row needs the layout of Qt's own dialog; a native one offers none to add to.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QStringLiteral("txt"));
    setNameFilters(CCSVFileDialog::NameFiltersFromPairs(
        QStringLiteral("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*|")));
    if (!fileName.isEmpty())
        selectFile(fileName);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("コード順："), this));
    m_codeKind = new QComboBox(this);
    m_codeKind->setObjectName(QStringLiteral("codeKindCombo"));
    m_codeKind->addItems({QStringLiteral("シフトJIS"), QStringLiteral("Unicode")});
    // Index 0 has to stay Shift-JIS, as OnCodeKindChanged maps the index back by the same order.
    m_codeKind->setCurrentIndex(choices.codeKind == CodeKind::ShiftJis ? 0 : 1);
    row->addWidget(m_codeKind);
    m_existGlyphOnly = new QCheckBox(QStringLiteral("字形が作成されている文字のみ"), this);
    m_existGlyphOnly->setChecked(choices.existGlyphOnly);
    row->addWidget(m_existGlyphOnly);
    m_writeIvs = new QCheckBox(QStringLiteral("IVSを含める"), this);
    m_writeIvs->setChecked(choices.writeIvs);
    m_writeIvs->setEnabled(choices.codeKind == CodeKind::Unicode);
    row->addWidget(m_writeIvs);
    // rowCount() is one past the last row: in a grid with rows 0 to 3 the choices land in row 4,
    // across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());

    connect(m_codeKind, &QComboBox::currentIndexChanged, this, &CMakeTableTextFileDlg::OnCodeKindChanged);
    // clicked is not sent by setChecked, so code that sets a box that way must update m_Choices
    // itself.
    connect(m_existGlyphOnly, &QCheckBox::clicked, this, [this](bool checked) { m_Choices.existGlyphOnly = checked; });
    connect(m_writeIvs, &QCheckBox::clicked, this, [this](bool checked) { m_Choices.writeIvs = checked; });
}

void CMakeTableTextFileDlg::OnCodeKindChanged(int index)
{
    m_Choices.codeKind = index == 0 ? CodeKind::ShiftJis : CodeKind::Unicode;
    // Only the box is disabled; its tick and m_Choices.writeIvs stay for a return to Unicode.
    m_writeIvs->setEnabled(index != 0);
}

void RunCharListTextCommand(CKivrelDoc& doc, QWidget* parent)
{
    CMakeTableTextFileDlg dialog(DefaultCharListTextName(doc), ReadCharListTextChoices(), parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Stored before the outline check, so the choices are remembered even when the export is
    // turned down below.
    WriteCharListTextChoices(dialog.m_Choices);
    if (dialog.m_Choices.existGlyphOnly && !CanTestSavedOutlines(doc)) {
        KvMessageBox(QStringLiteral("フォントファイルを保存してから再度行ってください。"));
        return;
    }
    WriteExportFile(dialog.selectedFiles().front(), MakeCharListText(doc, dialog.m_Choices));
}

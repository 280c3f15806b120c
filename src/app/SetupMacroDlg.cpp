/*
 * Lets the user edit three macro settings as plain text. The line edits are the only storage: the
 * constructor fills them and the getters read them directly, without any check of the content.
 * Cancelling does not restore the old texts, so a caller should take the values only after the
 * dialog was accepted, and while it still exists.
 */
#include "app/SetupMacroDlg.h"

#include "platform/BuddyLabel.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/ModalRunner.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSetupMacroDlg::CSetupMacroDlg(const QString& editor, const QString& startup, const QString& objectName,
                               QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("マクロの環境設定"));
    m_pEditor = new QLineEdit(editor, this);
    // The limit also cuts text already in the field and text set later by OnChooseEditor: of 300
    // characters the first 260 remain.
    m_pEditor->setMaxLength(260);
    m_pStartup = new QLineEdit(startup, this);
    m_pObjectName = new QLineEdit(objectName, this);
    auto* choose = new QPushButton(QStringLiteral("..."), this);
    connect(choose, &QPushButton::clicked, this, &CSetupMacroDlg::OnChooseEditor);

    auto* editorRow = new QHBoxLayout;
    editorRow->addWidget(m_pEditor, 1);
    editorRow->addWidget(choose);
    auto* form = new QFormLayout;
    // This row's field is a layout, and QFormLayout ties a label to its field only when that is a
    // widget. The label is therefore given m_pEditor explicitly; the rows below get their buddy
    // from addRow().
    form->addRow(BuddyLabel(QStringLiteral("エディタ(&T):"), m_pEditor, this), editorRow);
    form->addRow(QStringLiteral("スタートアップ関数(S):"), m_pStartup);
    form->addRow(QStringLiteral("Kivrelアプリケーションオブジェクト名(&O):"), m_pObjectName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(*buttons, HelpContext::kMacroSetup);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int CSetupMacroDlg::DoModal()
{
    // exec() is reached only when no runner is installed; otherwise the runner's return value is
    // the result.
    if (ModalRunner<CSetupMacroDlg>::Installed())
        return ModalRunner<CSetupMacroDlg>::Run(*this, QDialog::Rejected);
    return exec();
}

QString CSetupMacroDlg::Editor() const
{
    return m_pEditor->text();
}

QString CSetupMacroDlg::Startup() const
{
    return m_pStartup->text();
}

QString CSetupMacroDlg::ObjectName() const
{
    return m_pObjectName->text();
}

void CSetupMacroDlg::OnChooseEditor()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("エディタの選択"), QString(),
                                                        QStringLiteral("すべてのファイル (*)"));
    // An empty name means the file dialog was cancelled, and the field then keeps its text.
    if (!chosen.isEmpty())
        m_pEditor->setText(chosen);
}

/*
 * Lets the user pick the script language of a new macro with two radio buttons. The constructor
 * preselects the stored choice through SetType, DoModal runs the dialog, and OnOK turns the
 * checked button back into m_nType and saves it; cancelling writes nothing.
 */
#include "app/NewMacroDlg.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kNewMacroSettings = QStringLiteral("Settings");
const QString kTypeValue = QStringLiteral("NewMacroType");

} // namespace

CNewMacroDlg::CNewMacroDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新規マクロの作成"));
    auto* group = new QGroupBox(QStringLiteral("スクリプト(&S)"), this);
    m_pVBScript = new QRadioButton(QStringLiteral("VBScript"), group);
    m_pJavaScript = new QRadioButton(QStringLiteral("JavaScript"), group);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_pVBScript);
    groupLayout->addWidget(m_pJavaScript);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(*buttons, HelpContext::kNewMacro);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewMacroDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("新規にマクロを作成します。"), this));
    layout->addWidget(group);
    layout->addWidget(buttons);

    // Stays 1 if the read leaves it untouched. The test below then folds a stored value other than
    // 0 into 1, so a stray 7 selects JavaScript.
    int32_t type = 1;
    ReadSettingDword(kNewMacroSettings, kTypeValue, type);
    SetType(type == 0 ? 0 : 1);
}

void CNewMacroDlg::SetType(int type)
{
    m_nType = type;
    (type == 0 ? m_pVBScript : m_pJavaScript)->setChecked(true);
}

void CNewMacroDlg::OnOK()
{
    // Clicking a radio button does not change m_nType, so the number is derived from the buttons
    // here; before that it holds the type last given to SetType.
    m_nType = m_pVBScript->isChecked() ? 0 : 1;
    WriteSettingDword(kNewMacroSettings, kTypeValue, uint32_t(m_nType));
    accept();
}

int CNewMacroDlg::DoModal()
{
    if (ModalRunner<CNewMacroDlg>::Installed())
        return ModalRunner<CNewMacroDlg>::Run(*this, QDialog::Rejected);
    return exec();
}

#include "exchange/FontNoSizeDlg.h"

#include "platform/InstalledFonts.h"
#include "platform/ModalRunner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

CFontNoSizeDlg::CFontNoSizeDlg(const QString& faceName, QWidget* parent) : QDialog(parent), m_faceName(faceName)
{
    setWindowTitle(QStringLiteral("フォント"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_faceBox = new QComboBox(this);
    std::vector<FontNamePair> families;
    CollectFontFamilies(families, true, true, true);
    for (const FontNamePair& family : families) {
        if (!family.faceName.startsWith(u'@'))
            m_faceBox->addItem(family.faceName);
    }
    m_faceBox->setCurrentIndex(std::max(0, m_faceBox->findText(faceName)));
    form->addRow(QStringLiteral("フォント名(&F):"), m_faceBox);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CFontNoSizeDlg::DoModal()
{
    const int result = ModalRunner<CFontNoSizeDlg>::Installed() ? ModalRunner<CFontNoSizeDlg>::Run(*this, Rejected)
                                                                : exec();
    if (result == Accepted && !m_faceBox->currentText().isEmpty())
        m_faceName = m_faceBox->currentText();
    return result == Accepted && !m_faceName.isEmpty() ? Accepted : Rejected;
}

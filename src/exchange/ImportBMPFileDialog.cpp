/*
 * Builds a Qt file dialog for picking one bitmap image and adds a check box to it through a helper
 * that other file dialogs can share. A click handler carries the box's state into the public
 * member.
 */
#include "exchange/ImportBMPFileDialog.h"

#include "exchange/CSVFileDialog.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {

const char* const kBitmapFilter = "ビットマップファイル|*.bmp;*.jpeg;*.jpg;*.jpe;*.png|BMP (*.bmp)|*.bmp|JPEG "
                                  "(*.jpeg;*.jpg;*.jpe)|*.jpeg;*.jpg;*.jpe|PNG (*.png)|*.png|すべてのファイル (*.*)|*.*||";

} // namespace

QCheckBox* AddFileDialogCheckBox(QFileDialog& dialog, const QString& text, const QString& objectName)
{
    auto* box = new QCheckBox(text, &dialog);
    box->setObjectName(objectName);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog.layout())
        dialog.layout()->addWidget(box);
    return box;
}

CImportBMPFileDialog::CImportBMPFileDialog(bool autoRun, QWidget* parent) : QFileDialog(parent), m_bAuto(autoRun)
{
    // Has to come before the check box is added: the helper needs the layout of Qt's own dialog,
    // and a native dialog has none to offer.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setDefaultSuffix(QStringLiteral("bmp"));
    setNameFilters(CCSVFileDialog::NameFiltersFromPairs(QString::fromUtf8(kBitmapFilter)));
    m_autoBox = AddFileDialogCheckBox(*this, QStringLiteral("自動で実行する(&A)"), QStringLiteral("autoBox"));
    m_autoBox->setChecked(m_bAuto);
    // `clicked` answers the user only, so a later `setChecked` from code would leave the member as
    // it was.
    connect(m_autoBox, &QCheckBox::clicked, this, [this](bool checked) { m_bAuto = checked; });
}

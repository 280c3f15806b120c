/*
 * Ends a dialog by adding the two check boxes and then the buttons below whatever its layout
 * already holds, so callers add their own controls first. The dialog is the Qt parent of both
 * boxes and deletes them; the returned struct only lends the pointers.
 */
#include "editor/FilterDialogFooter.h"

#include "bitmap/BmpDialogChecks.h"

#include <QCheckBox>
#include <QDialog>
#include <QLayout>

FilterDialogFooter AddFilterDialogFooter(QDialog& dialog, QLayout& layout, const QString& resizeText, bool modifySize,
                                         bool showWhenDo, bool showWhenDoLocked, unsigned helpContext)
{
    FilterDialogFooter footer;
    footer.resize = new QCheckBox(resizeText, &dialog);
    footer.resize->setObjectName(QStringLiteral("1242"));
    footer.resize->setChecked(modifySize);
    footer.showWhenDo = new QCheckBox(QStringLiteral("実行時にこの画面を表示する(&S)"), &dialog);
    footer.showWhenDo->setObjectName(QStringLiteral("1365"));
    footer.showWhenDo->setChecked(showWhenDo);
    footer.showWhenDo->setEnabled(!showWhenDoLocked);
    layout.addWidget(footer.resize);
    layout.addWidget(footer.showWhenDo);
    AddDialogButtons(dialog, layout, helpContext);
    return footer;
}

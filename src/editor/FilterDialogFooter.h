#pragma once
// The part both outline-filter dialogs end with: the resize box, the
// "show when run" box and OK/Cancel/Help.

class QCheckBox;
class QDialog;
class QLayout;
class QString;

struct FilterDialogFooter {
    QCheckBox* resize = nullptr;
    QCheckBox* showWhenDo = nullptr;
};

FilterDialogFooter AddFilterDialogFooter(QDialog& dialog, QLayout& layout, const QString& resizeText, bool modifySize,
                                         bool showWhenDo, bool showWhenDoLocked, unsigned helpContext);

#pragma once
// The up and down arrows beside the kerning dialogs' integer fields. A step
// rewrites the field and then calls `stepped`, as typing would.

#include <functional>

class CFloatSpinButtonCtrl;
class QLineEdit;
class QWidget;

CFloatSpinButtonCtrl* AttachKerningSpin(QLineEdit* edit, int id, int lower, int upper,
                                        const std::function<void()>& stepped = {});
// The field with its arrows, to put in a layout.
QWidget* FieldWithSpin(QLineEdit* edit, CFloatSpinButtonCtrl* spin);

#pragma once
// A sheet's page may be left only when its values pass their checks: the
// page's message is shown and the sheet stays on that page otherwise.

#include <QString>

#include <functional>

class QTabWidget;

// check(page) gives the page's message, empty when it may be left.
void GuardPageLeaving(QTabWidget* pages, std::function<QString(int)> check);
// Shows the message when there is one; true when there was none.
bool PassesOrTells(const QString& message);

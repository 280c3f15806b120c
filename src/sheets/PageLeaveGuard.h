#pragma once
// A sheet's page may be left only when its values pass their checks: the
// page's message is shown and the sheet stays on that page otherwise.

#include "sheets/PropertyPage.h"

#include <QString>

#include <functional>

// Shows the message when there is one; true when there was none.
bool PassesOrTells(const QString& message);

// A page of plain controls that the sheet builds; check gives the page's
// message, empty when it may be left or applied.
class CCheckedPage : public CPropertyPage {
public:
    explicit CCheckedPage(const QString& title) : CPropertyPage(title) {}
    void SetCheck(std::function<QString()> check) { m_check = std::move(check); }
    bool OnKillActive() override { return !m_check || PassesOrTells(m_check()); }

private:
    std::function<QString()> m_check;
};

#pragma once
// What the editing-options pages share: plain controls, each bound to one of
// the option values. Show puts the values into the controls, Take reads them
// back; a change marks the page modified. A number typed outside its range,
// then the page's own check (CCheckedPage), stop the page from being left
// and the sheet from applying it.

#include "model/EditOptionValues.h"
#include "sheets/PageLeaveGuard.h"

#include <array>
#include <functional>
#include <vector>

class CCheckedSpinBox;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QSpinBox;

class COptionPage : public CCheckedPage {
    Q_OBJECT
public:
    explicit COptionPage(const QString& title);

    void Show(const EditOptionValues& values);
    void Take(EditOptionValues& values) const;
    // The values as this page's controls show them, over the given ones.
    EditOptionValues Shown(EditOptionValues values) const;
    // Every number as typed must lie in its range before the page's own check.
    bool OnKillActive() override;

protected:
    using Field = std::function<int&(EditOptionValues&)>;
    static Field Member(int EditOptionValues::*member);

    // The page's own rows.
    QFormLayout* Form() const { return m_form; }
    // A titled group as a row of the page, with rows of its own.
    QFormLayout* AddGroup(const QString& title);
    QCheckBox* AddCheck(QFormLayout* form, const char* name, const QString& caption, Field field);
    QSpinBox* AddNumber(QFormLayout* form, const char* name, const QString& caption, OptionRange range, Field field,
                        const QString& unit = QString());
    QComboBox* AddCombo(QFormLayout* form, const char* name, const QString& caption, const QStringList& items,
                        Field field);
    // Four coordinates in font units, kept together in one array of the
    // values; each control names the element it shows, in the page's order.
    struct Coordinate {
        const char* name;
        const char* caption;
        size_t index;
    };
    void AddCoordinates(QFormLayout* form, std::array<int, 4> EditOptionValues::*member,
                        const std::array<Coordinate, 4>& coordinates);

private:
    using Binding = std::function<void(EditOptionValues&)>;
    void Bind(Binding show, Binding take);

    QFormLayout* m_form = nullptr;
    std::vector<Binding> m_show;
    std::vector<Binding> m_take;
    std::vector<CCheckedSpinBox*> m_numbers;
};

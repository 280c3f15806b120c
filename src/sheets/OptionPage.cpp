/*
 * Binds controls to integer option values so that the pages need only list their rows. Each Add
 * function creates a control and registers two closures with Bind, one that fills the control from
 * a set of values and one that writes it back. Show runs the first kind and Take the second, in
 * the order the rows were added.
 */
#include "sheets/OptionPage.h"

#include "platform/CheckedSpinBox.h"
#include "sheets/OptionChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>

COptionPage::COptionPage(const QString& title)
    : CCheckedPage(title)
    , m_form(new QFormLayout(this))
{
}

// Returns an accessor instead of a pointer into one object, so the same binding serves whichever
// set of values Show or Take passes in.
COptionPage::Field COptionPage::Member(int EditOptionValues::*member)
{
    return [member](EditOptionValues& values) -> int& { return values.*member; };
}

void COptionPage::Show(const EditOptionValues& values)
{
    // The bindings take a non-const reference because both directions share Field, so Show works
    // on a copy.
    EditOptionValues shown = values;
    for (const Binding& show : m_show)
        show(shown);
}

void COptionPage::Take(EditOptionValues& values) const
{
    // Only fields bound on this page are overwritten; the rest of values stays as the caller gave
    // it. This lets the sheet run several pages over one set.
    for (const Binding& take : m_take)
        take(values);
}

EditOptionValues COptionPage::Shown(EditOptionValues values) const
{
    Take(values);
    return values;
}

bool COptionPage::OnKillActive()
{
    for (CCheckedSpinBox* number : m_numbers)
        if (!number->Read())
            return false;
    return CCheckedPage::OnKillActive();
}

void COptionPage::Bind(Binding show, Binding take)
{
    m_show.push_back(std::move(show));
    m_take.push_back(std::move(take));
}

QFormLayout* COptionPage::AddGroup(const QString& title)
{
    auto* group = new QGroupBox(title, this);
    m_form->addRow(group);
    return new QFormLayout(group);
}

QCheckBox* COptionPage::AddCheck(QFormLayout* form, const char* name, const QString& caption, Field field)
{
    auto* box = new QCheckBox(caption, form->parentWidget());
    box->setObjectName(QString::fromLatin1(name));
    form->addRow(box);
    // toggled also fires when Show changes the state, so filling the page can mark it modified as
    // well.
    connect(box, &QCheckBox::toggled, this, [this] { SetModified(); });
    // Any nonzero value shows as checked, and Take writes back 1 or 0, so a stored 5 returns as 1.
    Bind([box, field](EditOptionValues& v) { box->setChecked(field(v) != 0); },
         [box, field](EditOptionValues& v) { field(v) = box->isChecked() ? 1 : 0; });
    return box;
}

QSpinBox* COptionPage::AddNumber(QFormLayout* form, const char* name, const QString& caption, OptionRange range,
                                 Field field, const QString& unit)
{
    // The parent is whatever widget the form lays out: the group box for a form from AddGroup, the
    // page itself for Form().
    auto* spin = new CCheckedSpinBox(form->parentWidget());
    spin->setObjectName(QString::fromLatin1(name));
    spin->SetCheckedRange(range.minimum, range.maximum);
    // OnKillActive walks this list, so a number box left out of it would not have its typed text
    // checked on leaving.
    m_numbers.push_back(spin);
    if (!unit.isEmpty())
        spin->setSuffix(QStringLiteral(" ") + unit);
    form->addRow(caption, spin);
    connect(spin, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    // A stored value outside the range is shown as the nearest limit, and Take then returns that
    // limit: with 1..100, a stored 250 comes back as 100.
    Bind([spin, field, range](EditOptionValues& v) { spin->setValue(ClampToOptionRange(field(v), range)); },
         [spin, field](EditOptionValues& v) { field(v) = spin->value(); });
    return spin;
}

QComboBox* COptionPage::AddCombo(QFormLayout* form, const char* name, const QString& caption,
                                 const QStringList& items, Field field)
{
    auto* combo = new QComboBox(form->parentWidget());
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    form->addRow(caption, combo);
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    // Five items give 0..4, so a stored 7 selects the last one. The list needs at least one item,
    // or the maximum would fall below the minimum.
    const OptionRange choices {0, int(items.size()) - 1};
    Bind([combo, field, choices](EditOptionValues& v) { combo->setCurrentIndex(ClampToOptionRange(field(v), choices)); },
         [combo, field](EditOptionValues& v) { field(v) = combo->currentIndex(); });
    return combo;
}

void COptionPage::AddCoordinates(QFormLayout* form, std::array<int, 4> EditOptionValues::*member,
                                 const std::array<Coordinate, 4>& coordinates)
{
    for (const Coordinate& coordinate : coordinates) {
        const size_t i = coordinate.index;
        // The index is captured by value because the accessor outlives the loop. It makes row
        // order independent of storage order: the top distance of the real-body page is the first
        // row but element 2.
        AddNumber(form, coordinate.name, QString::fromUtf8(coordinate.caption), kCoordinateRange,
                  [member, i](EditOptionValues& v) -> int& { return (v.*member)[i]; });
    }
}

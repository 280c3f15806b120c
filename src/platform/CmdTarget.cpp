/*
 * Keeps each target's handlers as lists of id ranges and turns what an update handler says into
 * the state of actions. Registration only appends, a single id being stored as a range of one, and
 * dispatch searches a list from its end. An update request carries a CCmdUI that gathers the
 * answer, which is then copied to each action given for the id.
 */
#include "platform/CmdTarget.h"

#include <QAction>

#include <ranges>

void CCmdUI::Enable(bool on)
{
    m_enabled = on;
    m_enableChanged = true;
}

void CCmdUI::SetCheck(int check)
{
    m_check = check;
}

void CCmdUI::SetText(const QString& text)
{
    m_text = text;
}

void CCmdUI::ApplyTo(QAction& action) const
{
    action.setEnabled(m_enabled);
    // Tests whether a check state was given, not its value: 0 makes the action checkable and
    // unchecked, while no answer leaves both properties as they were.
    if (m_check) {
        action.setCheckable(true);
        action.setChecked(*m_check != 0);
    }
    if (m_text) {
        // A menu item keeps the key it shows after its text.
        const QString current = action.text();
        // An action showing "Undo\tCtrl+Z" that is given "Redo" becomes "Redo\tCtrl+Z"; a new text
        // with a tab of its own replaces the whole.
        const qsizetype tab = current.indexOf(u'\t');
        action.setText(tab >= 0 && !m_text->contains(u'\t') ? *m_text + current.mid(tab) : *m_text);
    }
}

void CCmdUI::UpdateAction(QAction& action, CCmdTarget& route)
{
    UpdateActions(CCmdTarget::CommandIdOf(action), {&action}, route);
}

void CCmdUI::UpdateActions(unsigned id, const QList<QAction*>& actions, CCmdTarget& route)
{
    if (id == 0 || actions.isEmpty())
        return;
    CCmdUI state(id);
    // Without an update handler the item is enabled exactly when some target
    // along the route would run the command.
    if (!route.OnCmdMsg(id, CmdCode::UpdateUI, &state))
        state.Enable(route.OnCmdMsg(id, CmdCode::QueryHandler, nullptr));
    for (QAction* action : actions)
        state.ApplyTo(*action);
}

unsigned CCmdTarget::CommandIdOf(const QAction& action)
{
    bool ok = false;
    const unsigned id = action.data().toUInt(&ok);
    return ok ? id : 0;
}

bool CCmdTarget::OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI)
{
    return DispatchOwnCmdMsg(id, code, cmdUI);
}

void CCmdTarget::OnCommand(unsigned id, std::function<void()> handler)
{
    m_commands.push_back({id, id, [handler = std::move(handler)](unsigned) { handler(); }});
}

void CCmdTarget::OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler)
{
    m_commands.push_back({first, last, std::move(handler)});
}

void CCmdTarget::OnUpdateCommandUI(unsigned id, std::function<void(CCmdUI*)> handler)
{
    m_updates.push_back({id, id, std::move(handler)});
}

void CCmdTarget::OnUpdateCommandUIRange(unsigned first, unsigned last, std::function<void(CCmdUI*)> handler)
{
    m_updates.push_back({first, last, std::move(handler)});
}

bool CCmdTarget::DispatchOwnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI)
{
    // The latest entry for an id wins, so that a derived class's constructor
    // replaces a handler its base registered.
    if (code == CmdCode::UpdateUI) {
        for (const UpdateEntry& entry : std::views::reverse(m_updates)) {
            // Without a cmdUI no entry matches, so the request counts as unhandled instead of
            // passing null to a handler.
            if (id >= entry.first && id <= entry.last && cmdUI) {
                entry.handler(cmdUI);
                return true;
            }
        }
        return false;
    }
    for (const CommandEntry& entry : std::views::reverse(m_commands)) {
        if (id < entry.first || id > entry.last)
            continue;
        // A query stops here with true and runs nothing. A command passes the id on, so that a
        // range handler can tell which of its ids was chosen.
        if (code == CmdCode::Command)
            entry.handler(id);
        return true;
    }
    return false;
}

#pragma once
// Command routing: every object that can handle menu and tool-bar commands is a
// CCmdTarget with its own table of command and update handlers (the message
// map). A command id keeps its number from the design. Frames pass a command
// along the chain active view -> document -> child frame -> main frame ->
// application; the first target whose table has a handler takes it.
//
// The same chain answers update requests: before a menu opens and while the
// program is idle, each QAction bearing a command id asks the chain through a
// CCmdUI, and the update handler enables, checks or renames it. An action
// whose command no target handles is disabled.

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class CCmdTarget;

// What a target is asked: run the command, answer an update request, or only
// say whether it has a handler (the caller wants handler information).
enum class CmdCode { Command, UpdateUI, QueryHandler };

class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}

    void Enable(bool on = true);
    // 0 unchecked, 1 checked (2, indeterminate, shows as checked).
    void SetCheck(int check = 1);
    void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
    void SetText(const QString& text);

    unsigned id() const { return m_nID; }
    bool enabled() const { return m_enabled; }
    bool enableChanged() const { return m_enableChanged; }
    std::optional<int> check() const { return m_check; }
    std::optional<QString> text() const { return m_text; }

    // Applies what the handlers said to the action.
    void ApplyTo(QAction& action) const;
    // Asks the chain starting at `route` for the action's state and applies it.
    // The action's command id is its data().
    static void UpdateAction(QAction& action, CCmdTarget& route);
    // Asks the chain once for an id and applies the answer to every action
    // bearing it (the same button on several bars, a button and a menu item).
    static void UpdateActions(unsigned id, const QList<QAction*>& actions, CCmdTarget& route);

    const unsigned m_nID;

private:
    bool m_enabled = true;
    bool m_enableChanged = false;
    std::optional<int> m_check;
    std::optional<QString> m_text;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Offers a command, an update request (cmdUI given) or a handler query to
    // this target; true when it was handled here or further along the route.
    // Routing targets override this to pass the id on.
    virtual bool OnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI);

    // The command id an action carries (0 when none).
    static unsigned CommandIdOf(const QAction& action);

protected:
    // The message map, filled in the constructors of the derived classes; a
    // later entry for an id replaces an earlier one.
    void OnCommand(unsigned id, std::function<void()> handler);
    void OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned id)> handler);
    void OnUpdateCommandUI(unsigned id, std::function<void(CCmdUI*)> handler);
    void OnUpdateCommandUIRange(unsigned first, unsigned last, std::function<void(CCmdUI*)> handler);

    // Looks the id up in this target's own table only.
    bool DispatchOwnCmdMsg(unsigned id, CmdCode code, CCmdUI* cmdUI);

private:
    struct CommandEntry {
        unsigned first;
        unsigned last;
        std::function<void(unsigned)> handler;
    };
    struct UpdateEntry {
        unsigned first;
        unsigned last;
        std::function<void(CCmdUI*)> handler;
    };
    std::vector<CommandEntry> m_commands;
    std::vector<UpdateEntry> m_updates;
};

/*
 * Builds one menu bar and one set of key actions for each kind of active window from the static
 * command tables, and swaps them on the frame. Show drives the work: it asks MenusOf and
 * AcceleratorsOf, which build on first use and afterwards return their cached lists. Menu items
 * and keys are separate actions, yet both end in the frame's RunCommand with the command id. State
 * that can change is refreshed late: menus when they are about to open, keys at the moment they
 * are pressed.
 */
#include "app/FrameMenus.h"

#include "app/BarButtonTable.h"
#include "app/ChildFrame.h"
#include "app/ChildFrameBmp.h"
#include "app/ChildFrameEmbeddedBitmap.h"
#include "app/MyApp.h"
#include "platform/CmdTarget.h"
#include "platform/FileNameBytes.h"
#include "platform/MDIFrameWnd.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr unsigned kFirstRecentFileMenuCommand = 57616;
constexpr const char* kAcceleratorId = "kivrelAcceleratorId";
constexpr const char* kRecentEntry = "kivrelRecentEntry";

QStringList pathOf(const MenuItemDef& item)
{
    return QString::fromUtf8(item.path).split(QStringLiteral(" > "));
}

QStringList keysOf(const char* keys)
{
    return QString::fromUtf8(keys).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// Key names as the menus show them, turned into key sequences.
QKeySequence KeySequenceFromMenuText(const QString& text)
{
    // The menu tables spell these keys out, while Qt's portable format knows them as PgUp and
    // PgDown; "Ctrl+PageUp" is parsed as "Ctrl+PgUp".
    QString portable = text;
    portable.replace(QStringLiteral("PageUp"), QStringLiteral("PgUp"));
    portable.replace(QStringLiteral("PageDown"), QStringLiteral("PgDown"));
    return QKeySequence(portable, QKeySequence::PortableText);
}

FrameMenus::FrameMenus(CMDIFrameWnd& frame) : m_frame(frame), m_bar(frame.menuBar()) {}

// A null child and a child of no listed class both get the bar for no document.
MenuBarKind FrameMenus::KindOf(const CMDIChildWnd* child)
{
    if (!child)
        return kNoDocumentMenu;
    if (qobject_cast<const CChildFrame*>(child))
        return kFontMenu;
    if (qobject_cast<const CChildFrameEmbeddedBitmap*>(child))
        return kEmbeddedBitmapMenu;
    if (qobject_cast<const CChildFrameBmp*>(child))
        return kBitmapMenu;
    return kNoDocumentMenu;
}

void FrameMenus::Show(MenuBarKind kind)
{
    if (kind == m_shown)
        return;
    // The old kind's keys must leave the window first, or a key used by both bars would be claimed
    // by two actions. Zero means that no bar has been shown yet. Removing an action does not
    // delete it, so the cached list stays usable.
    if (m_shown != 0) {
        for (QAction* key : AcceleratorsOf(m_shown))
            m_frame.removeAction(key);
    }
    m_shown = kind;
    // Clearing only detaches the menus. They are children of the bar object and come back when
    // their kind is shown again.
    m_bar->clear();
    for (QMenu* menu : MenusOf(kind))
        m_bar->addMenu(menu);
    m_frame.addActions(AcceleratorsOf(kind));
}

const QList<QMenu*>& FrameMenus::MenusOf(MenuBarKind kind)
{
    if (!m_topMenus.contains(kind)) {
        // Creates the empty entry up front, so a kind without any items also counts as built and
        // the table is not walked again.
        m_topMenus[kind];
        for (const MenuItemDef& item : MenuItemTable()) {
            // The bars field is a bit mask, so one table row can place its item in several menu
            // bars.
            if (item.bars & kind)
                AddItem(kind, item);
        }
    }
    return m_topMenus[kind];
}

// Finds or creates the menu for a path of titles, creating missing parents by recursion. For the
// titles A, B the key is "A\nB"; B is created, then the call for A alone appends A to the
// top-level menus and B is added to it.
QMenu* FrameMenus::MenuAt(MenuBarKind kind, const QStringList& titles)
{
    const QString key = titles.join(u'\n');
    if (QMenu* menu = m_menus[{kind, key}])
        return menu;
    auto* menu = new QMenu(titles.last(), m_bar);
    if (titles.size() == 1)
        m_topMenus[kind].append(menu);
    else
        MenuAt(kind, titles.mid(0, titles.size() - 1))->addMenu(menu);
    QObject::connect(menu, &QMenu::aboutToShow, &m_frame, [this, menu] { m_frame.UpdateMenuCmdUI(menu); });
    m_menus[{kind, key}] = menu;
    return menu;
}

QAction* FrameMenus::SharedAction(QMenu* menu, const MenuItemDef& item, const QString& text)
{
    // A reference to the map slot, so the assignment below also fills the cache. The text is part
    // of the key: one command under two wordings gets two actions.
    QAction*& action = m_actions[{item.id, text}];
    if (action)
        return action;
    // Menus live as long as the frame, so the first one to hold the item owns it.
    action = new QAction(text, menu);
    action->setData(item.id);
    action->setStatusTip(CommandPrompt(int(item.id)));
    const unsigned id = item.id;
    QObject::connect(action, &QAction::triggered, &m_frame, [this, id] { m_frame.RunCommand(id); });
    return action;
}

void FrameMenus::AddItem(MenuBarKind kind, const MenuItemDef& item)
{
    QStringList path = pathOf(item);
    const QString text = path.takeLast();
    QMenu* menu = MenuAt(kind, path);
    if (text == QStringLiteral("-")) {
        menu->addSeparator();
        return;
    }
    const QStringList keys = keysOf(item.keys);
    // Qt draws the text after a tab in the shortcut column. No shortcut is set on the action
    // itself, so the key stays with the actions from AcceleratorsOf.
    QString shown = text;
    if (!keys.isEmpty())
        shown += u'\t' + keys.first();
    QAction* action = SharedAction(menu, item, shown);
    menu->addAction(action);
    if (item.flags & kRecentFileList) {
        // MenuAt connected its update handler to this menu earlier, and Qt calls slots in
        // connection order, so the list is filled after that update has run.
        action->setEnabled(false);
        QObject::connect(menu, &QMenu::aboutToShow, &m_frame, [this, menu, action] { FillRecentFiles(menu, action); });
    }
    if (item.flags & kExportPlugInsFollow)
        AddExportPlugIns(menu, item.bars);
}

void FrameMenus::AddExportPlugIns(QMenu* menu, unsigned bars)
{
    const CMyApp* app = CMyApp::Get();
    if (!app || app->m_ExportMenuDefs.empty())
        return;
    menu->addSeparator();
    // The temporary row carries just what SharedAction reads, the command id; the menu text is
    // passed separately.
    for (const ExportMenuDef& plugIn : app->m_ExportMenuDefs)
        menu->addAction(SharedAction(menu, {bars, "", unsigned(plugIn.commandId)}, plugIn.menuText));
}

void FrameMenus::FillRecentFiles(QMenu* menu, QAction* placeholder)
{
    // actions() returns a copy of the list, so entries can be removed during the loop.
    for (QAction* old : menu->actions()) {
        if (old->property(kRecentEntry).toBool()) {
            menu->removeAction(old);
            old->deleteLater();
        }
    }
    const QStringList files = CMyApp::Get() ? CMyApp::Get()->GetRecentFileList() : QStringList();
    placeholder->setVisible(files.isEmpty());
    // The first file gets the text "&1 name" and command 57616, the second "&2 name" and 57617.
    // Inserting each before the placeholder keeps the list's order.
    for (int i = 0; i < files.size(); ++i) {
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(FileNameForDisplay(files[i]));
        auto* entry = new QAction(text, menu);
        entry->setProperty(kRecentEntry, true);
        entry->setData(kFirstRecentFileMenuCommand + unsigned(i));
        const unsigned id = kFirstRecentFileMenuCommand + unsigned(i);
        QObject::connect(entry, &QAction::triggered, &m_frame, [this, id] { m_frame.RunCommand(id); });
        menu->insertAction(placeholder, entry);
    }
}

const QList<QAction*>& FrameMenus::AcceleratorsOf(MenuBarKind kind)
{
    auto found = m_accelerators.find(kind);
    if (found != m_accelerators.end())
        return found->second;
    // One action a command, holding all its keys, so that no two actions
    // claim the same key.
    std::map<unsigned, QList<QKeySequence>> keysById;
    // Remembers the order in which commands first appear, since the map sorts by id.
    std::vector<unsigned> order;
    auto addKey = [&](const QString& keyText, unsigned id) {
        if (!keysById.contains(id))
            order.push_back(id);
        keysById[id].append(KeySequenceFromMenuText(keyText));
    };
    for (const MenuItemDef& item : MenuItemTable()) {
        // Keys marked as owned by the view get no window action, so pressing them triggers nothing
        // here.
        if (!(item.bars & kind) || (item.flags & kKeyOwnedByView))
            continue;
        for (const QString& key : keysOf(item.keys))
            addKey(key, item.id);
    }
    for (const AcceleratorDef& key : AcceleratorOnlyTable()) {
        if (key.bars & kind)
            addKey(QString::fromUtf8(key.key), key.id);
    }
    QList<QAction*>& keys = m_accelerators[kind];
    for (unsigned id : order) {
        // The frame owns the action, but it reacts to keys only once Show has added it to the
        // window.
        auto* action = new QAction(&m_frame);
        action->setShortcuts(keysById[id]);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setProperty(kAcceleratorId, id);
        QObject::connect(action, &QAction::triggered, &m_frame, [this, id] { RunIfEnabled(m_frame, id); });
        keys.append(action);
    }
    return keys;
}

void FrameMenus::RunIfEnabled(CMDIFrameWnd& frame, unsigned id)
{
    // A disabled menu bar blocks the keys too, although their actions belong to the frame and not
    // to the bar.
    if (!frame.menuBar()->isEnabled())
        return;
    // Asked the way a menu item is, so a key follows the same enabling rule.
    QAction probe;
    probe.setData(id);
    CCmdUI::UpdateAction(probe, frame);
    if (probe.isEnabled())
        frame.RunCommand(id);
}

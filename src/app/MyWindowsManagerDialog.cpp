/*
 * Shows the frame's MDI child windows in a list and applies the buttons to them. Fill ties a list
 * item to its window by storing the pointer in the item's user data, and the handlers read it back
 * from there. Activating works on the current item and ends the dialog, closing and minimising
 * work on the selected items, and arranging goes to the frame as a command. The frame is held by
 * reference, so it must outlive the dialog.
 */
#include "app/MyWindowsManagerDialog.h"

#include "app/AppCommandIds.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/MDIFrameWnd.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

CMyWindowsManagerDialog::CMyWindowsManagerDialog(CMDIFrameWnd& frame, QWidget* parent)
    : QDialog(parent ? parent : &frame), m_frame(frame)
{
    setWindowTitle(QStringLiteral("ウィンドウ"));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Created before the first AddButton call, which adds to it; it has no owner until addLayout
    // hands it to the dialog's layout.
    m_column = new QVBoxLayout;
    QPushButton* activate = AddButton("activate", QStringLiteral("アクティブ化(&A)"));
    QPushButton* ok = AddButton("ok", QStringLiteral("OK"));
    QPushButton* save = AddButton("save", QStringLiteral("保存(&S)"));
    QPushButton* closeWindow = AddButton("closeWindow", QStringLiteral("ウィンドウを閉じる(&C)"));
    QPushButton* cascade = AddButton("cascade", QStringLiteral("重ねて表示(&D)"));
    QPushButton* stacked = AddButton("stacked", QStringLiteral("上下に並べて表示(&Z)"));
    QPushButton* sideBySide = AddButton("sideBySide", QStringLiteral("左右に並べて表示(&V)"));
    QPushButton* minimise = AddButton("minimise", QStringLiteral("最小化(&M)"));
    QPushButton* help = AddButton("help", QStringLiteral("ヘルプ(&H)"));
    QPushButton* done = AddButton("done", QStringLiteral("閉じる"));
    m_column->addStretch();
    // Saving and OK have no task here: the frame saves, and the list acts at once.
    ok->hide();
    save->hide();
    SetWindowHelpContext(this, HelpContext::kWindowList);
    ConnectHelpButton(help, HelpContext::kWindowList);

    connect(activate, &QPushButton::clicked, this, [this] {
        if (QMdiSubWindow* window = Chosen()) {
            m_frame.mdiArea()->setActiveSubWindow(window);
            accept();
        }
    });
    connect(closeWindow, &QPushButton::clicked, this, [this] {
        for (QListWidgetItem* item : m_list->selectedItems())
            if (auto* window = qobject_cast<QMdiSubWindow*>(item->data(Qt::UserRole).value<QObject*>()))
                window->close();
        // Runs after the loop, since it deletes the items the loop reads; a window that refused to
        // close is listed again.
        Fill();
    });
    connect(minimise, &QPushButton::clicked, this, [this] {
        for (QListWidgetItem* item : m_list->selectedItems())
            if (auto* window = qobject_cast<QMdiSubWindow*>(item->data(Qt::UserRole).value<QObject*>()))
                window->showMinimized();
    });
    const std::pair<QPushButton*, unsigned> arrangements[] = {
        {cascade, ID_WINDOW_CASCADE}, {stacked, ID_WINDOW_TILE_HORZ}, {sideBySide, ID_WINDOW_TILE_VERT}};
    // The id is copied into the handler because the click comes after the loop has ended.
    for (const auto& [button, id] : arrangements)
        connect(button, &QPushButton::clicked, this, [this, id = id] { m_frame.RunCommand(id); });
    connect(done, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(m_column);
    Fill();
}

QPushButton* CMyWindowsManagerDialog::AddButton(const char* name, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so without this Enter in the list could press
    // one of them.
    button->setAutoDefault(false);
    m_column->addWidget(button);
    return button;
}

QPushButton* CMyWindowsManagerDialog::button(const QString& name) const
{
    // Finds hidden buttons too; null when no push button has that name.
    return findChild<QPushButton*>(name);
}

void CMyWindowsManagerDialog::Fill()
{
    m_list->clear();
    for (QMdiSubWindow* window : m_frame.mdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder)) {
        auto* item = new QListWidgetItem(window->windowTitle(), m_list);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(window)));
    }
    // A current row lets the activate button work without a click in the list first; with no rows
    // Chosen returns null and that button does nothing.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QMdiSubWindow* CMyWindowsManagerDialog::Chosen() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? qobject_cast<QMdiSubWindow*>(item->data(Qt::UserRole).value<QObject*>()) : nullptr;
}

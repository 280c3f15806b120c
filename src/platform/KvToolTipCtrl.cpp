/*
 * Stores each looked-up text in the child widget itself, keeping nothing here.
 */
#include "platform/KvToolTipCtrl.h"

#include "platform/StringTable.h"

#include <QWidget>

bool CKvToolTipCtrl::AddWindowTool(QWidget* child, unsigned stringId)
{
    const QString text = LoadKvString(stringId);
    // On failure the child keeps its earlier tip.
    if (!child || text.isEmpty())
        return false;
    child->setToolTip(text);
    return true;
}

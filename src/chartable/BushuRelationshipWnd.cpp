#include "chartable/BushuRelationshipWnd.h"

CBushuRelationshipWnd::CBushuRelationshipWnd(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("関連文字一覧"));
}

CBushuRelationshipWnd::~CBushuRelationshipWnd() = default;

bool CBushuRelationshipWnd::Update(bool create, uint32_t unicode, QWidget*, int)
{
    if (create)
        m_unicode = unicode;
    return true;
}

void CBushuRelationshipWnd::ShowAtSavedPlacement()
{
    show();
}

void CBushuRelationshipWnd::SetCharacter(uint32_t unicode, int codeKind)
{
    m_unicode = unicode;
    if (codeKind >= 0)
        m_codeKind = codeKind;
    update();
}

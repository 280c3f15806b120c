#include "sysfonts/GlyphPreviewWnd.h"

CGlyphPreviewWnd::CGlyphPreviewWnd() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

CGlyphPreviewWnd::~CGlyphPreviewWnd() = default;

int CGlyphPreviewWnd::CreatePreviewWindow(QWidget*, const QString& fontName, int)
{
    setWindowTitle(QStringLiteral("プレビュー - ") + fontName);
    resize(912, 784);
    move(20, 20);
    return 1;
}

void CGlyphPreviewWnd::RestoreWindowPlacement()
{
    showNormal();
}

void CGlyphPreviewWnd::UpdateCurrentChar()
{
    ++m_charUpdates;
    update();
}

#pragma once
// The rectangle tool's size dialog ("長方形").

#include "editor/ShapeSizeDlg.h"
#include "platform/HelpTopics.h"

class CRectSizeDlg : public CShapeSizeDlg {
    Q_OBJECT
public:
    explicit CRectSizeDlg(QWidget* parent = nullptr) : CShapeSizeDlg(QStringLiteral("長方形"), HelpContext::kRectSize, parent) {}
};

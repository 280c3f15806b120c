#pragma once
// The ellipse tool's size dialog ("楕円").

#include "editor/ShapeSizeDlg.h"
#include "platform/HelpTopics.h"

class CCircleSizeDlg : public CShapeSizeDlg {
    Q_OBJECT
public:
    explicit CCircleSizeDlg(QWidget* parent = nullptr) : CShapeSizeDlg(QStringLiteral("楕円"), HelpContext::kCircleSize, parent) {}
};

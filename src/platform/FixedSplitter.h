#pragma once
// A splitter whose bar stays where the program puts it: the bar neither
// follows the mouse nor shows the resize cursor.

#include <QSplitter>

class CFixedSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit CFixedSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

#pragma once
// The main window: a multiple-document frame whose child windows show glyphs.

#include <QMainWindow>

class QMdiArea;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdiArea; }

private:
    void createMenus();

    QMdiArea* m_mdiArea = nullptr;
};

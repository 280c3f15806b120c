#pragma once
// The window list: the child windows of the main frame, to activate, close,
// minimise or arrange. Closing goes through the window's own close, so a
// modified glyph asks whether to save first.

#include <QDialog>

class CMDIFrameWnd;
class QListWidget;
class QMdiSubWindow;
class QPushButton;
class QVBoxLayout;

class CMyWindowsManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMyWindowsManagerDialog(CMDIFrameWnd& frame, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* button(const QString& name) const;

private:
    void Fill();
    QMdiSubWindow* Chosen() const;
    QPushButton* AddButton(const char* name, const QString& text);

    CMDIFrameWnd& m_frame;
    QListWidget* m_list = nullptr;
    QVBoxLayout* m_column = nullptr;
};

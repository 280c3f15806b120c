#pragma once
// The modeless window that shows the font-file check's progress. Its cancel
// button only asks for a stop: the owner is told (cancelRequested), the
// document's cancel flag is set by the main frame, and the check, which polls
// that flag, closes the window itself.

#include "exchange/FileCheckProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

class CValidateProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CValidateProgressDlg(QWidget* owner);

    // Shows the window without waiting; the bar at 0.
    bool Create();
    void SetProgress(int counter, int percentage);

    QLabel* percentLabel() const { return m_percent; }
    QLabel* counterLabel() const { return m_counter; }
    QProgressBar* progressBar() const { return m_bar; }

signals:
    // The user pressed cancel; only sent when the window has an owner.
    void cancelRequested();

protected:
    // Cancel and Escape ask the owner to stop the check; the window stays.
    void reject() override;

private:
    QWidget* m_owner = nullptr;
    FileCheckProgress m_progress;
    QLabel* m_percent = nullptr;
    QLabel* m_counter = nullptr;
    QProgressBar* m_bar = nullptr;
};

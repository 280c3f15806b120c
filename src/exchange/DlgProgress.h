#pragma once
// The modeless progress window of the batch glyph copy and of the
// intermediate-weight font: the code being worked on (hexadecimal when the
// job asks for it, else decimal), the percentage done and an animation. Its
// cancel button (and Escape, and the close box) does not close it: it posts
// WM_USER+100 (2, 0) to the owner, the main frame, which sets the jobs' abort
// flags; the job sees its flag between glyphs and destroys the window.

#include "exchange/FileCheckProgress.h"

#include <QDialog>

class CCopyAnimation;
class QLabel;
class QProgressBar;

class CDlgProgress : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kAbortJobMessage = 0x0400 + 100;

    explicit CDlgProgress(QWidget* owner);
    ~CDlgProgress() override;

    // Shows the window without waiting: bar at 0, animation playing.
    bool Create();
    void SetCodeLabel(const QString& text);
    void SetProgress(int code, int percent);

    // Codes are shown as "%04X" when set, as "%5d" when clear.
    bool m_bHexCode = false;

    QLabel* codeText() const { return m_code; }
    QLabel* percentText() const { return m_percent; }
    QLabel* codeLabel() const { return m_codeLabel; }
    QProgressBar* progressBar() const { return m_bar; }
    CCopyAnimation* animation() const { return m_animation; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_owner;
    FileCheckProgress m_progress;
    CCopyAnimation* m_animation = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_codeLabel = nullptr;
    QLabel* m_code = nullptr;
};

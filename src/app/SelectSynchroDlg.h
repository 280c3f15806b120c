#pragma once
// Choosing the running copies (or the sibling editor's windows) that follow
// the character shown here: a checkable list of window names.

#include <QDialog>

#include <cstdint>
#include <vector>

class QDialogButtonBox;
class QListWidget;

struct SyncCandidate {
    uint32_t window = 0;
    QString name;
    bool ticked = false;
};

// The name shown for a window title: the part before " - " + the program's
// name (the open font), or the whole title when it has none.
QString SyncCandidateName(const QString& title, const QString& programName);
// The windows of the list whose record is still there, in list order.
std::vector<uint32_t> LiveSyncWindows(const std::vector<uint32_t>& list, const std::vector<uint32_t>& live);

class CSelectSynchroDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 573;
    static constexpr int IDC_SELECT_ALL = 1373;
    static constexpr int IDC_CLEAR_ALL = 1292;

    CSelectSynchroDlg(bool siblingMode, const std::vector<SyncCandidate>& candidates, QWidget* parent = nullptr);

    // The windows ticked, in list order.
    std::vector<uint32_t> TickedWindows() const;
    QListWidget* list() const { return m_list; }

private:
    void AddHelpButton(QDialogButtonBox& buttons, bool siblingMode);
    void SetAll(bool ticked);

    std::vector<SyncCandidate> m_candidates;
    QListWidget* m_list = nullptr;
};

#pragma once
// The version dialog: name, version, and a diagnostic report meant to be
// copied into a support request (system, installation folder, dates of the
// template fonts, temporary folder with its free space, administrator or not).

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QPlainTextEdit;

struct AboutReportInputs {
    struct TemplateFile {
        QString fileName;
        QDateTime modified; // local time
    };
    struct DiskSpace {
        uint64_t availableToUser = 0;
        uint64_t total = 0;
        uint64_t free = 0;
    };

    QString systemVersion;   // empty when unknown
    QString programFolder;   // with its trailing separator
    std::vector<TemplateFile> templateFiles;
    QString tempFolder;      // with its trailing separator
    std::optional<DiskSpace> tempSpace;
    bool administrator = false;

    // What this machine says now.
    static AboutReportInputs Collect();
};

// The program's own picture (drawn by tools/icons/make_program_icon.py): the
// icon of its windows and the picture of this dialog.
QString ProgramPicturePath();

// The report text, one item per line ("\n" ends lines; the last line has none).
QString BuildAboutReport(const AboutReportInputs& inputs);

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 100;

    explicit CAboutDlg(QWidget* parent = nullptr);
    CAboutDlg(const AboutReportInputs& inputs, QWidget* parent);

    QString reportText() const;
    // Copies the report to the clipboard.
    void OnCopyToClipboard();

private:
    void BuildLayout(const QString& report);

    QPlainTextEdit* m_report = nullptr;
};

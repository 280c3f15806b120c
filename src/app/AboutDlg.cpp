/*
 * Gathers facts about the program and the machine, turns them into a plain-text report and shows
 * that report in a dialog with a copy button. Data goes one way: Collect fills an
 * AboutReportInputs, BuildAboutReport formats it, and BuildLayout puts the text into a read-only
 * box. The facts are taken once, when the dialog is constructed, so an open dialog does not follow
 * later changes. Copying reads the text back from the box, so the clipboard gets what is
 * displayed.
 */
#include "app/AboutDlg.h"

#include "formats/FontNumbers.h"
#include "platform/AppFolders.h"
#include "platform/BitmapStatic.h"
#include "platform/StringTable.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QSysInfo>
#include <QVBoxLayout>

#include <unistd.h>

namespace {

constexpr unsigned IDS_APP_TITLE = 128;
constexpr unsigned IDS_MAKER = 104;
// Shared by the report and the version label, so the two cannot disagree.
const QString kVersion = QStringLiteral("14.0.0");
const QString kRule = QString(40, u'-');
// The picture's own size with the two-pixel edge around it.
constexpr int kPictureSize = 68;

// Returns an empty string when Qt has no product name; BuildAboutReport then writes its own
// "unknown" line instead of a half-filled one.
QString systemVersionText()
{
    const QString product = QSysInfo::prettyProductName();
    if (product.isEmpty())
        return QString();
    // All four texts go into one arg() call, which replaces the markers in a single pass, so a
    // percent sign inside one of them is not taken for a marker.
    return QStringLiteral("%1 (%2 %3, %4)")
        .arg(product, QSysInfo::kernelType(), QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture());
}

// Adds the slash only where it is missing: "/opt/x" becomes "/opt/x/", while the root folder "/"
// stays as it is.
QString withSeparator(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString templateLine(const AboutReportInputs::TemplateFile& file)
{
    // One space is added before the padding is counted. "ab.bin" makes 7 characters and gets 1
    // more, 8 in all; "abc.bin" makes 8, and since 8 % 4 is 0 it gets 4 more, 12 in all.
    QString name = file.fileName + u' ';
    // The name column ends on a multiple of four characters, at least one space more.
    name += QString(4 - name.size() % 4, u' ');
    const QDate date = file.modified.date();
    const QTime time = file.modified.time();
    // The arg() calls bind to the literal before the + does, so the file name stays outside them
    // and a "%1" in it is kept as text.
    return name + QStringLiteral("更新日時:%1年%2月%3日 %4:%5\n")
                      .arg(date.year())
                      .arg(date.month(), 2, 10, QChar(u'0'))
                      .arg(date.day(), 2, 10, QChar(u'0'))
                      .arg(time.hour())
                      .arg(time.minute());
}

} // namespace

QString ProgramPicturePath()
{
    // A Qt resource path, so the picture does not depend on the installation folder.
    return QStringLiteral(":/icons/kivrel.svg");
}

AboutReportInputs AboutReportInputs::Collect()
{
    AboutReportInputs inputs;
    inputs.systemVersion = systemVersionText();
    inputs.programFolder = withSeparator(AppFolders::programFolder());
    // Without the Subdirectories flag only the System folder itself is searched. The iterator does
    // not sort, so the report lists the files in the order the file system gives them.
    QDirIterator it(QDir(AppFolders::programFolder()).filePath(QStringLiteral("System")),
                    {QStringLiteral("*.bin")}, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QDateTime modified = info.lastModified();
        if (modified.isValid())
            inputs.templateFiles.push_back({info.fileName(), modified.toLocalTime()});
    }
    inputs.tempFolder = withSeparator(QDir::tempPath());
    const QStorageInfo storage(QDir::tempPath());
    // The sizes are signed in Qt and are -1 for an invalid volume, which the casts would turn into
    // enormous numbers; on failure tempSpace stays empty and the report omits its three size
    // lines.
    if (storage.isValid() && storage.isReady())
        inputs.tempSpace = DiskSpace{static_cast<uint64_t>(storage.bytesAvailable()),
                                     static_cast<uint64_t>(storage.bytesTotal()),
                                     static_cast<uint64_t>(storage.bytesFree())};
    // The effective user counts, so a run through sudo is reported as administrator.
    inputs.administrator = ::geteuid() == 0;
    return inputs;
}

// Takes the system facts from the inputs alone, so hand-made inputs give a report without asking
// the machine.
QString BuildAboutReport(const AboutReportInputs& inputs)
{
    QString report;
    report += (inputs.systemVersion.isEmpty() ? QStringLiteral("OSバージョン不明") : inputs.systemVersion) + u'\n';
    report += LoadKvString(IDS_APP_TITLE) + QStringLiteral(" バージョン ") + kVersion;
    report += QStringLiteral("\nインストール先:\n") + inputs.programFolder;
    report += QStringLiteral("\n----------- BINファイル情報 ------------\n");
    for (const auto& file : inputs.templateFiles)
        report += templateLine(file);
    report += kRule + u'\n';
    report += QStringLiteral("TEMPパス=%1\n").arg(inputs.tempFolder);
    if (inputs.tempSpace) {
        report += QStringLiteral("利用可能: ") + FormatByteSize(inputs.tempSpace->availableToUser) + u'\n';
        report += QStringLiteral("全体　　: ") + FormatByteSize(inputs.tempSpace->total) + u'\n';
        report += QStringLiteral("空き　　: ") + FormatByteSize(inputs.tempSpace->free) + u'\n';
    }
    report += kRule + u'\n';
    report += inputs.administrator ? QStringLiteral("管理者ユーザ") : QStringLiteral("標準ユーザ");
    return report;
}

CAboutDlg::CAboutDlg(QWidget* parent) : CAboutDlg(AboutReportInputs::Collect(), parent) {}

// Accepts prepared inputs; the other constructor delegates here with freshly collected ones.
CAboutDlg::CAboutDlg(const AboutReportInputs& inputs, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    BuildLayout(BuildAboutReport(inputs));
}

void CAboutDlg::BuildLayout(const QString& report)
{
    auto* picture = new CBitmapStatic(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->SetBkColor(Qt::white);
    picture->SetBorder(true);
    picture->setFixedSize(kPictureSize, kPictureSize);
    picture->SetBitmap(ProgramPicturePath(), 0);

    auto* name = new QLabel(QStringLiteral("Kivrel for Linux"), this);
    name->setObjectName(QStringLiteral("productName"));
    auto* version = new QLabel(QStringLiteral("バージョン ") + kVersion, this);
    version->setObjectName(QStringLiteral("version"));
    auto* maker = new QLabel(QStringLiteral("Copyright © ") + LoadKvString(IDS_MAKER), this);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    m_report = new QPlainTextEdit(report, this);
    m_report->setObjectName(QStringLiteral("report"));
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont reportFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The named font comes first and the system's fixed font stands in where it is not installed.
    reportFont.setFamilies({QStringLiteral("Noto Sans Mono CJK JP"), reportFont.family()});
    reportFont.setPointSize(9);
    reportFont.setStyleHint(QFont::Monospace);
    m_report->setFont(reportFont);

    auto* copyButton = new QPushButton(QStringLiteral("クリップボードへコピー(&C)"), this);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    connect(copyButton, &QPushButton::clicked, this, &CAboutDlg::OnCopyToClipboard);
    auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // The inner layouts are created without a parent; addLayout below hands them to the outer one,
    // which belongs to the dialog.
    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addWidget(maker);
    header->addWidget(picture);
    header->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copyButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(separator);
    // The stretch of 1 gives the report the extra height when the dialog is enlarged.
    layout->addWidget(m_report, 1);
    layout->addLayout(buttons);
    resize(520, 420);
}

QString CAboutDlg::reportText() const
{
    // Needs m_report, which BuildLayout sets before either constructor returns.
    return m_report->toPlainText();
}

void CAboutDlg::OnCopyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(reportText());
}

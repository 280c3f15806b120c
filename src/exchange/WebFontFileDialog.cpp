#include "exchange/WebFontFileDialog.h"

#include "exchange/WebFontImage.h"
#include "platform/BuddyLabel.h"
#include "platform/FileErrors.h"
#include "platform/FileNameBytes.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

const QString kWebFontDialogSection = QStringLiteral("WebFontFileDialog");
const char* const kChoiceNames[] = {"WOFF", "SVG", "OpenType", "SampleHTML"};
bool WebFontChoices::*const kChoiceFields[] = {&WebFontChoices::woff, &WebFontChoices::svg,
                                               &WebFontChoices::openType, &WebFontChoices::sampleHtml};
const char* const kChoiceLabels[] = {"WOFF(&W)", "SVG(&V)", "OpenType(&O)", "サンプルHTML(&L)"};
const char* const kChoiceObjects[] = {"woffBox", "svgBox", "openTypeBox", "sampleHtmlBox"};
const char* const kDialogOutputExtensions[] = {".woff", ".svg", ".otf", ".html"};

int HexDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c.toLower() >= u'a' && c.toLower() <= u'f')
        return c.toLower().unicode() - 'a' + 10;
    return -1;
}

// Why a typed folder cannot be entered, naming it: it is not there, or
// something on its way or in its place is no folder.
FileException WhyTheFolderCannotBeEntered(const QString& folder)
{
    struct stat status {};
    if (::stat(FileNameToBytes(folder).constData(), &status) != 0)
        return FileException::fromErrno(errno, folder);
    return FileException(FileException::badPath, folder, ENOTDIR);
}

} // namespace

UnicodeEntry ParseUnicodeEntry(const QString& text, uint32_t& code)
{
    QStringView rest = QStringView(text).trimmed();
    bool negative = false;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        rest = rest.mid(2);
    uint64_t value = 0;
    qsizetype digits = 0;
    for (; digits < rest.size(); ++digits) {
        const int digit = HexDigitValue(rest[digits]);
        if (digit < 0)
            break;
        // Anything beyond U+10FFFF is refused; the cap keeps the sum in range.
        value = std::min<uint64_t>(value * 16 + uint64_t(digit), 0x110000);
    }
    if (digits == 0 || value == 0 || negative || value > 0x10FFFF)
        return UnicodeEntry::Invalid;
    code = uint32_t(value);
    if (code <= 0x20)
        return UnicodeEntry::TooSmall;
    return IsExportableCodePoint(code) ? UnicodeEntry::Valid : UnicodeEntry::Invalid;
}

QStringList ExistingWebFontOutputs(const QString& basePath, const WebFontChoices& choices)
{
    QStringList existing;
    for (size_t i = 0; i < 4; ++i) {
        const QString path = basePath + QLatin1String(kDialogOutputExtensions[i]);
        // A link counts, one that leads nowhere too: the output would
        // replace it.
        if (choices.*kChoiceFields[i] && (FileNameExists(path) || FileNameIsSymLink(path)))
            existing << path;
    }
    return existing;
}

QString FolderInTheWay(const QString& basePath, const WebFontChoices& choices)
{
    for (size_t i = 0; i < 4; ++i) {
        const QString path = basePath + QLatin1String(kDialogOutputExtensions[i]);
        if (choices.*kChoiceFields[i] && QFileInfo(path).isDir())
            return path;
    }
    return QString();
}

WebFontChoices ReadWebFontChoices()
{
    WebFontChoices choices;
    for (size_t i = 0; i < 4; ++i) {
        uint32_t value = 1;
        ReadSettingDword(kWebFontDialogSection, QLatin1String(kChoiceNames[i]), value);
        choices.*kChoiceFields[i] = value != 0;
    }
    return choices;
}

void WriteWebFontChoices(const WebFontChoices& choices)
{
    for (size_t i = 0; i < 4; ++i)
        WriteSettingDword(kWebFontDialogSection, QLatin1String(kChoiceNames[i]), choices.*kChoiceFields[i] ? 1 : 0);
}

CWebFontFileDialog::CWebFontFileDialog(const QString& fileName, const WebFontChoices& choices, uint32_t code,
                                       QWidget* parent)
    : QFileDialog(parent), m_code(code)
{
    // The extra choices need the program's own dialog; the overwrite
    // question is asked for the chosen outputs, not for the typed name.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(QStringLiteral("すべてのファイル (*)"));
    if (!fileName.isEmpty())
        selectFile(fileName);
    AddChoiceWidgets(choices, code);
}

void CWebFontFileDialog::AddChoiceWidgets(const WebFontChoices& choices, uint32_t code)
{
    auto* row = new QHBoxLayout;
    for (size_t i = 0; i < 4; ++i) {
        m_boxes[i] = new QCheckBox(QString::fromUtf8(kChoiceLabels[i]), this);
        m_boxes[i]->setObjectName(QLatin1String(kChoiceObjects[i]));
        m_boxes[i]->setChecked(choices.*kChoiceFields[i]);
        row->addWidget(m_boxes[i]);
    }
    auto* label = new QLabel(QStringLiteral("Unicode(&C):"), this);
    m_unicodeEdit = new QLineEdit(QString::number(code, 16), this);
    m_unicodeEdit->setObjectName(QStringLiteral("unicodeEdit"));
    SetLabelBuddy(label, m_unicodeEdit);
    row->addWidget(label);
    row->addWidget(m_unicodeEdit);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
}

WebFontChoices CWebFontFileDialog::Choices() const
{
    WebFontChoices choices;
    for (size_t i = 0; i < 4; ++i)
        choices.*kChoiceFields[i] = m_boxes[i]->isChecked();
    return choices;
}

QString CWebFontFileDialog::BasePath() const
{
    return m_basePath;
}

QString CWebFontFileDialog::TypedPath(const QString& typed) const
{
    QString path = typed;
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(QDir(directory().absolutePath()).absoluteFilePath(path));
}

void CWebFontFileDialog::accept()
{
    const WebFontChoices choices = Choices();
    if (!choices.woff && !choices.svg && !choices.openType) {
        KvMessageBox(QStringLiteral("作成するWebフォントが1種類も選択されていません。どれか1種類はチェックを入れてください。"));
        return;
    }
    // Nothing typed asks Qt's dialog to enter the folder selected in its
    // list; there is no name to write under.
    const QString typed = TypedName();
    if (typed.isEmpty()) {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && QFileInfo(files.front()).isDir())
            QFileDialog::accept();
        return;
    }
    // The typed name decides, not the list's selection, which Qt's dialog
    // keeps from names typed before.
    const QString chosen = TypedPath(typed);
    if (MoveToTypedPath(typed, chosen))
        return;
    const QString base = WebFontBasePath(chosen);
    if (const QString folder = FolderInTheWay(base, choices); !folder.isEmpty()) {
        ShowFileOpenError(FileException(FileException::isDirectory, folder));
        return;
    }
    if (!ExistingWebFontOutputs(base, choices).isEmpty()
        && KvMessageBox(QStringLiteral("書き込みファイルは既に存在します。\n上書きしますか?"), MB_YESNO | MB_ICONQUESTION)
               != IDYES)
        return;
    uint32_t code = 0;
    switch (ParseUnicodeEntry(m_unicodeEdit->text(), code)) {
    case UnicodeEntry::Invalid:
        KvMessageBox(QStringLiteral("Unicodeの入力が不適当です。"));
        return;
    case UnicodeEntry::TooSmall:
        KvMessageBox(QStringLiteral("Unicodeの値は 21 以上を設定してください。"));
        return;
    case UnicodeEntry::Valid:
        break;
    }
    m_code = code;
    m_basePath = base;
    // Qt's own acceptance would enter a folder of the typed name instead.
    QDialog::accept();
}

bool CWebFontFileDialog::MoveToTypedPath(const QString& typed, const QString& chosen)
{
    const QFileInfo info(QDir::cleanPath(chosen));
    const QString folder = info.absolutePath();
    const bool inShownFolder = SameFolder(folder, directory().absolutePath());
    // A plain name in the folder shown is the outputs' base name, even where
    // a folder of that name lies beside them.
    if (inShownFolder && !typed.contains(u'/') && typed != u'.' && typed != QLatin1String(".."))
        return false;
    if (info.isDir()) {
        MoveTo(info.absoluteFilePath(), QString());
        return true;
    }
    // A name ending in a separator asks for a folder that is not there; a
    // file can't be written into a folder that is not there.
    if (typed.endsWith(u'/') || !QFileInfo(folder).isDir()) {
        ShowFileOpenError(WhyTheFolderCannotBeEntered(typed.endsWith(u'/') ? info.absoluteFilePath() : folder));
        return true;
    }
    if (inShownFolder)
        return false;
    MoveTo(folder, info.fileName());
    return true;
}

void CWebFontFileDialog::MoveTo(const QString& folder, const QString& name)
{
    setDirectory(folder);
    if (QLineEdit* edit = NameEdit())
        edit->setText(name);
}

bool CWebFontFileDialog::SameFolder(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

QLineEdit* CWebFontFileDialog::NameEdit() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QString CWebFontFileDialog::TypedName() const
{
    const auto* edit = NameEdit();
    return edit ? edit->text().trimmed() : QString();
}

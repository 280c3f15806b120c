/*
 * Creates new gaiji font files from a template and judges files offered as links. The link check
 * runs on the path first and on the content last, so it also works for a file that is still to be
 * created. Refusals come back as text for the caller to show, whereas a failed creation shows its
 * own message.
 */
#include "sysfonts/GaijiFile.h"

#include "platform/CodeConversion.h"
#include "platform/InstalledFontList.h"
#include "platform/MessageService.h"
#include "platform/RegularFile.h"
#include "platform/StringTable.h"
#include "platform/TempFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/vfs.h>

namespace {

// File systems of other machines: NFS, SMB, CIFS, SMB2, AFS, Coda, Ceph, 9P.
bool onNetworkFileSystem(const QString& path)
{
    // statfs needs an existing path, so the probe climbs to the nearest existing ancestor; at the
    // root the parent equals the path itself, and the empty string ends the loop.
    QString probe = path;
    while (!probe.isEmpty() && !QFileInfo::exists(probe))
        probe = QFileInfo(probe).absolutePath() == probe ? QString() : QFileInfo(probe).absolutePath();
    struct statfs info {};
    if (probe.isEmpty() || statfs(QFile::encodeName(probe).constData(), &info) != 0)
        return false;
    // The cast gives f_type, whose type differs between platforms, the unsigned form of constants
    // such as 0xFF534D42.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
    case 0x00C36400UL: // Ceph
    case 0x01021997UL: // 9P
        return true;
    default:
        return false;
    }
}

} // namespace

bool CreateGaijiFile(const QString& path)
{
    QString templatePath;
    GetTemplateFontPath(FontKind::Gaiji, 0, false, templatePath);
    QFile source(templatePath);
    QFile target(path);
    bool created = false;
    // NewOnly makes the open fail when the path exists. The removal below sits inside this block,
    // so it can only hit a file this call has created.
    if (source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QByteArray bytes = source.readAll();
        created = target.write(bytes) == bytes.size() && target.flush();
        if (!created)
            target.remove();
    }
    if (!created) {
        KvMessageBoxFromId(10156, LoadKvString(10156).arg(path));
        return false;
    }
    target.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QDateTime now = QDateTime::currentDateTime();
    target.setFileTime(now, QFileDevice::FileModificationTime);
    target.setFileTime(now, QFileDevice::FileBirthTime);
    return true;
}

QString RefusalOfLinkFile(const QString& path)
{
    const QString systemFolder = SystemFolderOf(path);
    if (!systemFolder.isEmpty())
        return QStringLiteral("「 ") + systemFolder + QStringLiteral(" 」以下に外字ファイルを作成することはできません。");
    if (onNetworkFileSystem(path))
        return QStringLiteral("ネットワークファイルは指定できません。");
    QFile file(path);
    if (file.exists() && OpenRegularFile(file, QIODevice::ReadOnly)) {
        // The length 4 is given because the second signature starts with a zero byte, where a
        // plain C string would end. A file shorter than four bytes matches neither signature.
        const QByteArray tag = file.read(4);
        if (tag != "OTTO" && tag != QByteArray("\x00\x01\x00\x00", 4))
            return QStringLiteral("外字ファイルではありません。");
    }
    return QString();
}

void GaijiFileInfo(const QString& path, QString& timeText, QString& sizeText)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        timeText.clear();
        sizeText.clear();
        return;
    }
    timeText = QStringLiteral("更新日時：") + info.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    // Rounds to the nearest KB: 1536 bytes give 1.5 + 0.5 = 2, and 500 bytes give 0.
    sizeText = QStringLiteral("サイズ：%1 KB").arg(int(double(info.size()) / 1024 + 0.5));
}

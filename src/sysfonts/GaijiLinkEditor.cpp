/*
 * Holds the font links as editable rows and writes them to the store only when they are applied.
 * Loading fills the rows together with a copy of the stored links, which later tells a link that
 * was already stored from one just picked. At most one font at a time can wait for a file that
 * does not exist yet; picking a missing file for another font, or accepting another row, takes
 * that link away. Applying creates the waiting file first and then hands over all rows.
 */
#include "sysfonts/GaijiLinkEditor.h"

#include "platform/MessageService.h"
#include "sysfonts/GaijiFile.h"

#include <QFileInfo>

QString GaijiLinkEditor::NoneText()
{
    return QStringLiteral("なし");
}

bool GaijiLinkEditor::Load()
{
    m_rows.clear();
    m_registered.clear();
    std::vector<GaijiFontInfo> links;
    ReadGaijiLinks(links);
    // Both lists get one entry per family in the same order. A family without a stored link gets
    // an empty path in m_registered and the NoneText() marker in its row.
    for (const QString& family : JapaneseFontFamilies(true, false)) {
        const auto link = std::find_if(links.begin(), links.end(),
                                       [&](const GaijiFontInfo& l) { return l.faceName == family; });
        const QString path = link != links.end() ? link->filePath : QString();
        m_rows.push_back({family, path.isEmpty() ? NoneText() : path});
        m_registered.push_back({family, path});
    }
    return !m_rows.empty();
}

int GaijiLinkEditor::FindRow(const QString& faceName) const
{
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].faceName == faceName)
            return int(row);
    return -1;
}

bool GaijiLinkEditor::HasLink(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)].linkText != NoneText();
}

void GaijiLinkEditor::dropPendingOf(const QString& otherThan)
{
    // Nothing is dropped when no file is waiting or when it belongs to the font named by the
    // caller, which may keep it.
    if (m_pendingFace.isEmpty() || m_pendingFace == otherThan || m_pendingPath.isEmpty())
        return;
    const int row = FindRow(m_pendingFace);
    if (row < 0)
        return;
    KvMessageBox(QStringLiteral("すでに指定されている フォント：%1\nリンクファイル：%2はリンクが解除されます。")
                     .arg(m_pendingFace, m_pendingPath));
    m_rows[size_t(row)].linkText = NoneText();
    m_pendingFace.clear();
    m_pendingPath.clear();
}

bool GaijiLinkEditor::SpecifyLinkFile(int row, const QString& path)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return false;
    // The refusal is tested before anything changes, so a refused file leaves the row and the
    // pending pair as they were.
    const QString refusal = RefusalOfLinkFile(path);
    if (!refusal.isEmpty()) {
        KvMessageBox(refusal);
        return false;
    }
    GaijiLinkRow& chosen = m_rows[size_t(row)];
    if (!QFileInfo::exists(path)) {
        // The other font's pending file has to go before the pair is overwritten, since its row is
        // found through m_pendingFace.
        dropPendingOf(chosen.faceName);
        m_pendingFace = chosen.faceName;
        m_pendingPath = path;
    }
    chosen.linkText = path;
    return true;
}

void GaijiLinkEditor::Unlink(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    // Without this, ApplyLinks would still create the file for a font that no longer links to it.
    if (m_rows[size_t(row)].faceName == m_pendingFace) {
        m_pendingFace.clear();
        m_pendingPath.clear();
    }
    m_rows[size_t(row)].linkText = NoneText();
}

bool GaijiLinkEditor::ApplyLinks()
{
    // The file is created before the links are written: if that fails, the store is untouched and
    // the pending pair stays for another try.
    if (!m_pendingPath.isEmpty() && !QFileInfo::exists(m_pendingPath)) {
        if (!CreateGaijiFile(m_pendingPath))
            return false;
        m_pendingFace.clear();
        m_pendingPath.clear();
    }
    ChangeGaijiLinks(CollectLinks());
    return true;
}

bool GaijiLinkEditor::Accept(int row, QString& chosenFace, QString& chosenPath)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return false;
    // Both outputs are filled as soon as the row is valid, so they hold the row's values even when
    // the result is false.
    chosenFace = m_rows[size_t(row)].faceName;
    chosenPath = m_rows[size_t(row)].linkText;
    dropPendingOf(chosenFace);
    if (chosenPath.isEmpty() || chosenPath == NoneText() || QFileInfo::exists(chosenPath))
        return true;
    const auto registered = std::find_if(m_registered.begin(), m_registered.end(),
                                         [&](const GaijiFontInfo& link) { return link.faceName == chosenFace; });
    // A missing path that differs from the loaded one was picked in this session and may pass;
    // only an unchanged stored link gets the questions below.
    if (registered == m_registered.end() || registered->filePath != chosenPath)
        return true;
    // The store already links the font to a file that is gone.
    if (chosenPath.endsWith(QStringLiteral(".tte"), Qt::CaseInsensitive)) {
        KvMessageBox(QStringLiteral("ファイル：%1\nは存在しません。\n別のファイルをリンクし直してください。").arg(chosenPath));
        return false;
    }
    // Yes only lets the caller go on with the missing path; no file is created here.
    return KvMessageBox(QStringLiteral("ファイル：%1\nは存在しません。\n新規ファイルとして作成しますか？").arg(chosenPath),
                        MB_YESNO)
        == IDYES;
}

std::vector<GaijiFontInfo> GaijiLinkEditor::CollectLinks() const
{
    std::vector<GaijiFontInfo> links;
    // Turns the marker back into an empty path, the reverse of what Load does.
    for (const GaijiLinkRow& row : m_rows)
        links.push_back({row.faceName, row.linkText == NoneText() ? QString() : row.linkText});
    return links;
}

#pragma once
// The gaiji links of the Japanese OpenType fonts as the link dialog edits
// them: one row per family with its link file or "なし", the one font whose
// new link file does not exist yet, and what OK, unlinking and applying do
// with them. The dialog shows the rows and asks the user; tests drive this
// directly.

#include "platform/GaijiLinks.h"

#include <QString>

#include <vector>

struct GaijiLinkRow {
    QString faceName;
    QString linkText; // the linked file's path, or "なし"
};

class GaijiLinkEditor {
public:
    static QString NoneText();

    // Rows for the installed Japanese OpenType families with their stored
    // links; false when there is no such family.
    bool Load();

    std::vector<GaijiLinkRow> m_rows;
    // The stored link of each row's face when loaded; empty for none.
    std::vector<GaijiFontInfo> m_registered;
    QString m_pendingFace;
    QString m_pendingPath;

    int FindRow(const QString& faceName) const;
    bool HasLink(int row) const;
    // Gives the row a chosen file; false (after telling why) when the file is
    // refused. A file that does not exist yet becomes the pending new file,
    // dropping another font's pending file with a message.
    bool SpecifyLinkFile(int row, const QString& path);
    void Unlink(int row);
    // Creates the pending file and writes the links; false when the file
    // could not be created.
    bool ApplyLinks();
    // OK on a row: true when the dialog may close with the row's face and
    // path (a stored link to a missing file is refused or, on Yes, created).
    bool Accept(int row, QString& chosenFace, QString& chosenPath);
    // The links of every row: an empty path for a row without one.
    std::vector<GaijiFontInfo> CollectLinks() const;

private:
    void dropPendingOf(const QString& otherThan);
};

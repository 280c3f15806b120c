#pragma once
// What a document's Serialize sees: the open file and the direction.
// Loading reads the file that GetFile opened; storing writes the file that
// replaces the target only when it is complete.

#include <QIODevice>

class CArchive {
public:
    enum Mode { load, store };

    CArchive(QIODevice& file, Mode mode) : m_file(file), m_mode(mode) {}

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    QIODevice& GetFile() const { return m_file; }

private:
    QIODevice& m_file;
    Mode m_mode;
};

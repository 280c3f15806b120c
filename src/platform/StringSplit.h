#pragma once
// Cuts a text at one separator character into the non-empty pieces between
// separators; the splitter keeps the pieces of its last split.

#include <QString>
#include <QStringList>

class CStringSplit {
public:
    QStringList& Split(const QString& text, QChar separator);

private:
    QStringList m_pieces;
};

/*
 * Delegates to SplitStringAtChar; the returned reference is to m_pieces, which the next Split
 * overwrites.
 */
#include "platform/StringSplit.h"

#include "platform/StringHelpers.h"

QStringList& CStringSplit::Split(const QString& text, QChar separator)
{
    SplitStringAtChar(text, separator, m_pieces);
    return m_pieces;
}

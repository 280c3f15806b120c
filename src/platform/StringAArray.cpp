/*
 * Keeps the strings in a vector that is enlarged by the array's own step. Add goes through
 * SetAtGrow and SetAtGrow through SetSize, which calls reserveFor before it resizes; loading in
 * Serialize takes the same way.
 */
#include "platform/StringAArray.h"

#include "platform/Archive.h"

#include <algorithm>
#include <stdexcept>

void CStringAArray::SetSize(qsizetype newSize, qsizetype growBy)
{
    if (newSize < 0)
        throw std::invalid_argument("CStringAArray: negative size");
    // The default of -1 leaves the stored step alone, so the calls from SetAtGrow and Serialize do
    // not reset it.
    if (growBy >= 0)
        m_growBy = growBy;
    if (newSize == 0) {
        // Swapping with an empty vector gives the storage back, which clear() would not do.
        std::vector<QByteArray>().swap(m_strings);
        return;
    }
    reserveFor(newSize);
    m_strings.resize(static_cast<size_t>(newSize));
}

void CStringAArray::SetAtGrow(qsizetype index, const QByteArray& value)
{
    if (index < 0)
        throw std::invalid_argument("CStringAArray: negative index");
    if (index >= GetSize())
        SetSize(index + 1);
    m_strings[static_cast<size_t>(index)] = value;
}

void CStringAArray::SetAtGrow(qsizetype index, const char* value)
{
    SetAtGrow(index, value ? QByteArray(value) : QByteArray());
}

qsizetype CStringAArray::Add(const QByteArray& value)
{
    const qsizetype index = GetSize();
    SetAtGrow(index, value);
    return index;
}

QByteArray& CStringAArray::ElementAt(qsizetype index)
{
    checkIndex(index);
    return m_strings[static_cast<size_t>(index)];
}

const QByteArray& CStringAArray::ElementAt(qsizetype index) const
{
    checkIndex(index);
    return m_strings[static_cast<size_t>(index)];
}

void CStringAArray::checkIndex(qsizetype index) const
{
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("CStringAArray: index out of range");
}

// Past the capacity the storage grows by the step: the stored grow-by, or an
// eighth of the size kept within 4 to 1024.
void CStringAArray::reserveFor(qsizetype newSize)
{
    const qsizetype capacity = GetCapacity();
    if (newSize <= capacity)
        return;
    // With no grow-by set, 100 strings give a step of 12 and 10 strings give 4. At size and
    // capacity 100, asking for 101 reserves 112, while asking for 500 reserves 500.
    const qsizetype step = m_growBy > 0 ? m_growBy : std::clamp<qsizetype>(GetSize() / 8, 4, 1024);
    m_strings.reserve(static_cast<size_t>(std::max(newSize, capacity + step)));
}

void CStringAArray::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteCount(uint64_t(m_strings.size()));
        for (const QByteArray& text : m_strings)
            archive.WriteStringA(text);
        return;
    }
    // Every string takes at least its one length byte, which bounds the count
    // by what the file holds before anything is allocated.
    const uint64_t count = archive.ReadCount(1);
    // Dropping the old strings first means none of them is copied into the new storage, and a
    // count of 0 leaves the array empty.
    SetSize(0);
    SetSize(qsizetype(count));
    for (QByteArray& text : m_strings)
        text = archive.ReadStringA();
}

#pragma once
// An array of narrow (8-bit) strings: the CFF String INDEX strings live in one,
// because the format stores its strings as bytes. Index and size errors throw
// std::invalid_argument.

#include <QByteArray>

#include <cstddef>

class CArchive;
#include <vector>

class CStringAArray {
public:
    qsizetype GetSize() const { return static_cast<qsizetype>(m_strings.size()); }
    // Room held for strings; grows by a step instead of one at a time.
    qsizetype GetCapacity() const { return static_cast<qsizetype>(m_strings.capacity()); }

    // Grows with empty strings or shrinks; size 0 frees the storage. A growBy
    // of 0 or more is kept as the step (0 = automatic).
    void SetSize(qsizetype newSize, qsizetype growBy = -1);
    // Grows the array to index + 1 when needed, then assigns.
    void SetAtGrow(qsizetype index, const QByteArray& value);
    // A null string assigns the empty string.
    void SetAtGrow(qsizetype index, const char* value);
    // Appends and returns the new string's index.
    qsizetype Add(const QByteArray& value);

    // Equal strings in the same order; the growth step is not compared.
    bool operator==(const CStringAArray& other) const { return m_strings == other.m_strings; }

    QByteArray& ElementAt(qsizetype index);
    const QByteArray& ElementAt(qsizetype index) const;

    // Storing writes the count, then every string in the archive's narrow
    // form; loading reads them back into an array of that size. A short or
    // damaged archive throws FileException.
    void Serialize(CArchive& archive);

private:
    void checkIndex(qsizetype index) const;
    void reserveFor(qsizetype newSize);

    std::vector<QByteArray> m_strings;
    qsizetype m_growBy = 0;
};

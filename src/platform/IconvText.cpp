/*
 * Converts byte strings between encodings with iconv, enlarging the output buffer as needed, and
 * builds strict and lenient decoding to QString on top. Both decoders ask for UTF-16LE and take
 * the bytes over as QChars unchanged, which presumes a little-endian machine.
 */
#include "platform/IconvText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One iconv descriptor, closed on every path out.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time.
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

namespace Iconv {

std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& input,
                                  const QByteArray* substitute, int unitSize)
{
    IconvHandle cd(to, from);
    if (!cd.valid())
        return std::nullopt;
    QByteArray output;
    // A first guess only: 10 input bytes get 56. The 16 keeps the buffer from being empty, so that
    // doubling it makes progress.
    output.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    size_t written = 0;
    while (inLeft > 0) {
        // Recomputed each round, because resize may move the buffer; only the count in written
        // carries over.
        char* out = output.data() + written;
        size_t outLeft = static_cast<size_t>(output.size()) - written;
        const size_t rc = iconv(cd.get(), &in, &inLeft, &out, &outLeft);
        // Taken before rc is examined, since iconv keeps what it converted ahead of the failure.
        written = static_cast<size_t>(output.size()) - outLeft;
        if (rc != static_cast<size_t>(-1))
            break;
        // The input pointer already stands behind the converted part, so the next round resumes
        // there.
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        if (!substitute)
            return std::nullopt;
        // Near the end fewer than unitSize bytes may remain: with a unit of 2 and 1 byte left, 1
        // is skipped.
        const size_t skip = std::min(inLeft, static_cast<size_t>(unitSize));
        in += skip;
        inLeft -= skip;
        if (written + substitute->size() > static_cast<size_t>(output.size()))
            output.resize(output.size() * 2 + substitute->size());
        memcpy(output.data() + written, substitute->constData(), substitute->size());
        written += substitute->size();
    }
    output.resize(static_cast<qsizetype>(written));
    return output;
}

std::optional<QString> decode(const char* encoding, const QByteArray& bytes)
{
    const auto utf16 = convert("UTF-16LE", encoding, bytes, nullptr, 1);
    if (!utf16)
        return std::nullopt;
    return fromUtf16Bytes(*utf16);
}

QString decodeLenient(const char* encoding, const QByteArray& bytes)
{
    static const QByteArray replacement = utf16Bytes(QString(QChar(0xFFFD)));
    // An encoding iconv does not know yields empty text here, not replacement characters.
    return fromUtf16Bytes(convert("UTF-16LE", encoding, bytes, &replacement, 1).value_or(QByteArray()));
}

QByteArray utf16Bytes(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QString fromUtf16Bytes(const QByteArray& bytes)
{
    // The division drops an odd last byte: 5 bytes give 2 units.
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

} // namespace Iconv

/*
 * Decides from a file's bytes alone whether they form a complete ELF shared object for the machine
 * this was compiled for, with the wanted functions defined in it. CheckSharedObjectFile loads the
 * file and hands it to CheckSharedObjectBytes, which tests the header, the segments, the sections
 * and the symbols in that order and stops at the first failure. The order matters: the symbol
 * search follows section offsets that SectionsInside has already checked against the file size.
 * Nothing is mapped or run.
 */
#include "platform/SharedObjectCheck.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <cstring>
#include <elf.h>
#include <optional>

namespace {

// No export plug-in comes near this; a larger file is not read at all.
constexpr qint64 kMaxPlugInBytes = qint64(256) << 20;

#if defined(__x86_64__)
constexpr uint16_t kThisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kThisMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kThisMachine = EM_386;
#else
#error "Name the ELF machine of this architecture"
#endif

#if UINTPTR_MAX == UINT64_MAX
using Ehdr = Elf64_Ehdr;
using Phdr = Elf64_Phdr;
using Shdr = Elf64_Shdr;
using Sym = Elf64_Sym;
constexpr unsigned char kThisClass = ELFCLASS64;
// The type is the low four bits of the info byte: 0x12 gives 2, which is STT_FUNC.
inline unsigned char SymbolType(unsigned char info) { return ELF64_ST_TYPE(info); }
#else
using Ehdr = Elf32_Ehdr;
using Phdr = Elf32_Phdr;
using Shdr = Elf32_Shdr;
using Sym = Elf32_Sym;
constexpr unsigned char kThisClass = ELFCLASS32;
inline unsigned char SymbolType(unsigned char info) { return ELF32_ST_TYPE(info); }
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kThisData = ELFDATA2LSB;
#else
constexpr unsigned char kThisData = ELFDATA2MSB;
#endif

// The file's bytes with checked ranges; every record is copied out, so the
// file's alignment never matters.
class ElfBytes {
public:
    // Keeps a reference, not a copy, so the byte array must outlive this object.
    explicit ElfBytes(const QByteArray& bytes) : m_bytes(bytes) {}

    bool Holds(uint64_t offset, uint64_t length) const
    {
        const auto size = uint64_t(m_bytes.size());
        // Subtracts instead of adding offset and length, because a sum of two numbers from the
        // file could wrap round. With 100 bytes, offset 90 and length 20, 20 <= 10 fails.
        return offset <= size && length <= size - offset;
    }
    // Record `index` of a table of `count` records of `entrySize` bytes at `offset`.
    template <typename T>
    std::optional<T> Record(uint64_t offset, uint64_t index, uint64_t entrySize = sizeof(T)) const
    {
        // The first test also rules out an entry size of zero before the division; the second
        // keeps the position below from overflowing. With offset 64, entries of 56 bytes and index
        // 2, the record starts at 176.
        if (entrySize < sizeof(T) || index > (UINT64_MAX - offset) / entrySize)
            return std::nullopt;
        const uint64_t at = offset + index * entrySize;
        if (!Holds(at, sizeof(T)))
            return std::nullopt;
        T value;
        std::memcpy(&value, m_bytes.constData() + at, sizeof(T));
        return value;
    }
    bool TableFits(uint64_t offset, uint64_t count, uint64_t entrySize) const
    {
        // An entry size of zero passes here when the offset is inside the file, but Record then
        // refuses every entry of such a table.
        return entrySize == 0 || count <= UINT64_MAX / entrySize ? Holds(offset, count * entrySize) : false;
    }
    // The zero-terminated name at `offset` inside the string table section.
    std::optional<QByteArray> Name(const Shdr& strings, uint64_t offset) const
    {
        if (offset >= strings.sh_size)
            return std::nullopt;
        // Adds the section's offset without a range check, so SectionsInside must have accepted
        // the file before this is called.
        const char* begin = m_bytes.constData() + strings.sh_offset + offset;
        const auto room = size_t(strings.sh_size - offset);
        // The search ends with the string table, so a name lacking its terminator is refused and
        // not continued into the bytes that follow.
        const void* end = std::memchr(begin, 0, room);
        if (!end)
            return std::nullopt;
        return QByteArray(begin, qsizetype(static_cast<const char*>(end) - begin));
    }

private:
    const QByteArray& m_bytes;
};

SharedObjectVerdict Refused(const char* reason)
{
    return {false, QString::fromLatin1(reason)};
}

// Gives the reason for refusal, or nothing when the header is acceptable. The magic bytes come
// first, since the other fields mean nothing without them.
std::optional<QString> HeaderProblem(const Ehdr& header)
{
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return QStringLiteral("not an ELF file");
    if (header.e_ident[EI_CLASS] != kThisClass || header.e_ident[EI_DATA] != kThisData ||
        header.e_machine != kThisMachine)
        return QStringLiteral("built for another machine");
    if (header.e_type != ET_DYN)
        return QStringLiteral("not a shared object");
    return std::nullopt;
}

// Every segment the loader maps must lie inside the file: a shorter file is
// one the loader would map past its end.
bool SegmentsInside(const ElfBytes& elf, const Ehdr& header)
{
    // The step from one entry to the next is the size the file states, which may be larger than
    // Phdr but not smaller, as Record enforces.
    if (header.e_phnum == 0 || !elf.TableFits(header.e_phoff, header.e_phnum, header.e_phentsize))
        return false;
    for (uint64_t i = 0; i < header.e_phnum; ++i) {
        const auto segment = elf.Record<Phdr>(header.e_phoff, i, header.e_phentsize);
        // Goes by the size in the file, not in memory: a segment's memory size may be larger, the
        // rest being zero-filled by the loader.
        if (!segment || !elf.Holds(segment->p_offset, segment->p_filesz))
            return false;
    }
    return true;
}

bool SectionsInside(const ElfBytes& elf, const Ehdr& header)
{
    if (!elf.TableFits(header.e_shoff, header.e_shnum, header.e_shentsize))
        return false;
    for (uint64_t i = 0; i < header.e_shnum; ++i) {
        const auto section = elf.Record<Shdr>(header.e_shoff, i, header.e_shentsize);
        // A SHT_NOBITS section such as .bss takes no room in the file, so its size may rightly
        // reach past the end.
        if (!section || (section->sh_type != SHT_NOBITS && !elf.Holds(section->sh_offset, section->sh_size)))
            return false;
    }
    return true;
}

// The names among `wanted` that the dynamic symbol table defines as code.
QStringList DefinedFunctions(const ElfBytes& elf, const Ehdr& header, const QStringList& wanted)
{
    QStringList found;
    for (uint64_t i = 0; i < header.e_shnum; ++i) {
        const auto symbols = elf.Record<Shdr>(header.e_shoff, i, header.e_shentsize);
        // Refusing short entries also keeps the division that gives the symbol count from dividing
        // by zero.
        if (!symbols || symbols->sh_type != SHT_DYNSYM || symbols->sh_entsize < sizeof(Sym))
            continue;
        // Record only checks that the bytes lie in the file, so an index past the section table
        // has to be caught here.
        if (symbols->sh_link >= header.e_shnum)
            continue;
        const auto strings = elf.Record<Shdr>(header.e_shoff, symbols->sh_link, header.e_shentsize);
        if (!strings || strings->sh_type != SHT_STRTAB)
            continue;
        const uint64_t count = symbols->sh_size / symbols->sh_entsize;
        for (uint64_t s = 0; s < count; ++s) {
            const auto symbol = elf.Record<Sym>(symbols->sh_offset, s, symbols->sh_entsize);
            // An undefined symbol is one the library imports, so its name alone does not show that
            // the library provides the function.
            if (!symbol || symbol->st_shndx == SHN_UNDEF)
                continue;
            const unsigned char type = SymbolType(symbol->st_info);
            // STT_GNU_IFUNC is also code: a function whose implementation is picked when the
            // library is loaded.
            if (type != STT_FUNC && type != STT_GNU_IFUNC)
                continue;
            const auto name = elf.Name(*strings, symbol->st_name);
            if (name && wanted.contains(QString::fromLatin1(*name)) && !found.contains(QString::fromLatin1(*name)))
                found.append(QString::fromLatin1(*name));
        }
    }
    return found;
}

} // namespace

SharedObjectVerdict CheckSharedObjectBytes(const QByteArray& bytes, const QStringList& requiredFunctions)
{
    const ElfBytes elf(bytes);
    const auto header = elf.Record<Ehdr>(0, 0);
    if (!header)
        return Refused("shorter than an ELF header");
    if (const auto problem = HeaderProblem(*header))
        return {false, *problem};
    if (!SegmentsInside(elf, *header))
        return Refused("truncated: a segment lies past the end of the file");
    // With no sections the loops would find nothing wrong, yet there would be no symbol table to
    // search.
    if (header->e_shnum == 0 || !SectionsInside(elf, *header))
        return Refused("truncated or without sections");
    const QStringList found = DefinedFunctions(elf, *header, requiredFunctions);
    // The first missing name, in the caller's order, becomes the reason; an empty list asks for
    // nothing beyond the structural checks.
    for (const QString& name : requiredFunctions)
        if (!found.contains(name))
            return {false, QStringLiteral("no function named %1").arg(name)};
    return {true, QString()};
}

SharedObjectVerdict CheckSharedObjectFile(const QString& path, const QStringList& requiredFunctions)
{
    // A named pipe put in a plug-in's place would otherwise hold the program for good.
    QFile file(path);
    if (!OpenRegularFile(file, QIODevice::ReadOnly))
        return Refused("cannot be read");
    // Tested before reading, so an oversized file never fills memory; exactly 256 MiB still
    // passes.
    if (file.size() > kMaxPlugInBytes)
        return Refused("too large for a plug-in");
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got and reports no error itself, so a short read shows only in
    // the length.
    if (bytes.size() != file.size())
        return Refused("cannot be read whole");
    return CheckSharedObjectBytes(bytes, requiredFunctions);
}

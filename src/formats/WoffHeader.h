#pragma once
// The fixed parts of a WOFF 1.0 file: the 44-byte header and the 20-byte
// table directory entries. The builder fills every value.

#include "formats/TableFields.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct WOFFHeader {
    static constexpr size_t kSize = 44;

    uint32_t signature = 0; // the four bytes as stored, "wOFF"
    uint32_t flavor = 0;
    uint32_t length = 0;
    uint16_t numTables = 0;
    uint16_t reserved = 0;
    uint32_t totalSfntSize = 0;
    uint16_t majorVersion = 0;
    uint16_t minorVersion = 0;
    uint32_t metaOffset = 0;
    uint32_t metaLength = 0;
    uint32_t metaOrigLength = 0;
    uint32_t privOffset = 0;
    uint32_t privLength = 0;

    template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
    {
        visit(self.signature);
        visit(self.flavor);
        visit(self.length);
        visit(self.numTables);
        visit(self.reserved);
        visit(self.totalSfntSize);
        visit(self.majorVersion);
        visit(self.minorVersion);
        visit(self.metaOffset);
        visit(self.metaLength);
        visit(self.metaOrigLength);
        visit(self.privOffset);
        visit(self.privLength);
    }
};

struct WOFFTableDirectoryEntry {
    static constexpr size_t kSize = 20;

    uint32_t tag = 0; // the four bytes as stored
    uint32_t offset = 0;
    uint32_t compLength = 0;
    uint32_t origLength = 0;
    uint32_t origChecksum = 0;

    template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
    {
        for (auto* field : {&self.tag, &self.offset, &self.compLength, &self.origLength, &self.origChecksum})
            visit(*field);
    }
};

// Both writers write at the start of their area (offset 0, offset 44) when
// seekFirst is set, else at the end of what the file holds so far; the
// builder calls each once to reserve the space and once with the final values.
void WriteWOFFHeader(QByteArray& file, const WOFFHeader& header, bool seekFirst);
void WriteWOFFTableDirectory(QByteArray& file, const std::vector<WOFFTableDirectoryEntry>& entries, bool seekFirst);

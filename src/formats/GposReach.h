#pragma once
// The bytes of a GPOS table that some lookups or subtables reach
// (LayoutReach.h), of every GPOS lookup type: besides what both layout
// tables share, the adjustments with their pair sets and device tables, and
// the attachments with their anchors and mark arrays. An edited save copies
// only these bytes, moved closer together, and points each offset field at
// where its target went, so that a subtable the edit replaced is not carried
// along, however the font interleaved it with what stays.

#include "formats/LayoutReach.h"

using GposByteSpan = LayoutByteSpan;
using GposOffsetField = LayoutOffsetField;

class GposReach : public LayoutReach {
public:
    explicit GposReach(const QByteArray& table, bool keepOffsets = true);

private:
    enum GposNode : NodeKind {
        kDeviceNode = kFirstTableNode,
        kAnchorNode,
        kMarkArrayNode,
        kAnchorMatrixNode,
        kLigatureArrayNode,
        kPairSetNode,
    };

    void TableSubtable(uint16_t type, size_t at) override;
    void TableNode(NodeKind node, size_t at, uint32_t param) override;
    void AdjustmentSubtable(uint16_t type, size_t at);
    void AttachmentSubtable(uint16_t type, size_t at);
    void PairSet(size_t at, uint32_t formats);
    void AnchorMatrix(size_t at, uint32_t classes);
    void ValueDevices(size_t recordAt, uint16_t format, size_t base);
};

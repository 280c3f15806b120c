#pragma once
// The batch copy of glyphs from one font file into another, without a
// window: a source font (OpenType with CFF outlines, TrueType outlines, one
// face of a collection, a gaiji file) into a destination OpenType file that
// is updated or created from a template font. What is copied is a code
// range, every code of the source, or a list file.
//
// The job runs in three steps so that its caller can put the progress
// window and the disabled menus around the copying only:
//   Prepare  reads both fonts and refuses what cannot be copied (each
//            refusal told, nothing written);
//   Copy     moves the glyphs, asking the progress interface before every
//            item, and builds the destination's image;
//   Finish   writes the image beside the destination and renames it over
//            the destination, unless the copy was stopped or failed.
// An existing destination changes only in that rename; a destination that
// did not exist is never created unless the image is complete.

#include "exchange/CopyCodeFile.h"
#include "exchange/GlyphTransfer.h"
#include "model/KivrelDoc.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class IJobProgress;

// What the dialog chose.
struct BatchCopyRequest {
    QString sourcePath;
    QString destinationPath;
    bool specifyByFile = false;
    QString codeListPath;
    bool allCodes = false;
    bool sameCode = false;
    int codeKind = 3; // CodeKind 1..4
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t firstTarget = 0;
    // A new destination: the Adobe-Japan1 supplement of its template (3 Std,
    // 4 Pro, 7 Pr6N) and its metrics.
    int supplement = 3;
    bool sameMetrics = true;
    int ascent = 880;
    int descent = 120;
    BatchFilterSettings filter;
};

// The three code texts of the dialog as numbers: decimal for CID, else
// hexadecimal; an empty or unreadable text gives 0.
uint32_t ParseBatchCodeText(const QString& text, int codeKind);

// A gaiji source (".kvl", ".tte") writes a gaiji file: a destination that
// does not exist takes the extension ".kvl". `existing` tells whether a file
// of the new name exists already. False when the name is kept.
bool MakeGaijiDestinationName(const QString& sourcePath, QString& destinationPath, bool& existing);

class CBatchCopyJob {
public:
    explicit CBatchCopyJob(const BatchCopyRequest& request);
    ~CBatchCopyJob();

    // False after the refusal's message (or the reader's own).
    bool Prepare();
    // False when the copy failed (told); an abort is not a failure, see Aborted().
    bool Copy(IJobProgress& progress);
    // Writes when the copy completed; false when nothing was written. After
    // a code list's copy is written, one message names the list's lines that
    // copied nothing (unreadable, or a target the destination has no glyph
    // for); another the glyphs whose kerning and proportional metrics the
    // destination could not store, which kept their own.
    bool Finish();

    bool Aborted() const { return m_bAborted; }
    bool IsNewDestination() const { return m_bNewDestination; }
    const QString& DestinationPath() const { return m_request.destinationPath; }
    int CodeKind() const { return m_codeKind; }
    uint32_t From() const { return m_from; }
    uint32_t To() const { return m_to; }
    CKivrelDoc& Source() { return m_source; }
    CKivrelDoc& Destination() { return m_destination; }

private:
    bool CheckPaths();
    bool ReadSource();
    bool ReadDestination();
    bool CheckDestination() const;
    void SetCodeLimits();
    void ApplyNewMetrics();
    bool CopyList(IJobProgress& progress);
    bool ReadListPairs(std::vector<CopyCodeFile_CopyInfo>& pairs);
    void CopySameCodes(IJobProgress& progress);
    void CopyShifted(IJobProgress& progress);
    void SetSpaceWidth(uint32_t code, uint16_t destinationGlyph);
    // Before each item: shows it and tells whether to go on.
    bool Step(IJobProgress& progress, uint32_t code, int percent, uint64_t pumpIndex);
    // The font has a glyph for the code in the job's code kind.
    bool HasGlyph(const CKivrelDoc& doc, uint32_t code) const;
    void FinishNames();
    uint32_t LastFormat12Code(const CKivrelDoc& doc) const;

    BatchCopyRequest m_request;
    int m_codeKind = 3;
    uint32_t m_from = 0;
    uint32_t m_to = 0;
    uint32_t m_sourceLimit = 0xFFFF;
    uint32_t m_destinationLimit = 0xFFFF;
    bool m_bNewDestination = false;
    bool m_bReverse = false;
    bool m_bZeroCreated = false;
    bool m_bAborted = false;
    bool m_bFailed = false;
    QByteArray m_sourceImage;
    QByteArray m_image; // the destination's base bytes, then its new image
    CKivrelDoc m_source;
    CKivrelDoc m_destination;
    std::unique_ptr<CGlyphTransfer> m_transfer;
    CodeListOrigins m_listOrigins;
    // The destination's glyphs whose positioning data did not fit.
    std::vector<uint16_t> m_gposLeftOut;
};

#pragma once
// What the batch tools that build one font file out of others share: the
// progress-and-abort interface a headless job reports through, the new
// output made from a template font, the names a new output takes from its
// source, the head dates, and the final write.
//
// The final write never goes over the user's file in place: the complete
// image goes into a new file beside the target, which then replaces the
// target with one rename. Until that rename an existing target keeps every
// byte, and a target that did not exist is never created, so a job that
// fails or is cancelled leaves nothing to clean up.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CKivrelDoc;

// How a long job shows where it is and learns that it must stop. The job
// asks Aborted() before every item; an implementation may let the
// interface breathe there (the progress window's Cancel, the main window's
// close box) but must stay cheap when it does not.
class IJobProgress {
public:
    virtual ~IJobProgress();
    // The item being worked on, as the job words it (a code, a CID).
    virtual void SetText(const QString& text) = 0;
    virtual void SetPercent(int percent) = 0;
    // True once the job must stop: the user cancelled, or the program is
    // closing. Stays true once it was.
    virtual bool Aborted() = 0;
    // Lets the interface handle what is pending (the job calls it every so
    // many items); false when the program is quitting and the job must stop.
    virtual bool Breathe() { return true; }
};

// The quiet default: shows nothing and never stops a job.
class NullJobProgress : public IJobProgress {
public:
    void SetText(const QString&) override {}
    void SetPercent(int) override {}
    bool Aborted() override { return false; }
};

// The whole file's bytes; false after the open or read error was shown.
bool ReadFontBytes(const QString& path, QByteArray& bytes);

// The template kind for a new output made from a source of that font kind:
// identity-ordered sources take the Japanese template, a gaiji source keeps
// the gaiji template only when the output is a gaiji file.
int TemplateKindFor(int sourceFontKind, bool gaijiOutput);

// Reads the template font of that kind and Adobe-Japan1 supplement into
// `image` and then into `output`, labelled `outputPath` (the name used in
// messages and as the document's path). The new font is never monospaced.
// False after the message.
bool MakeOutputFromTemplate(CKivrelDoc& output, QByteArray& image, int templateKind, int supplement,
                            const QString& outputPath);

// The name strings a new output takes from its source: family, subfamily,
// typographic family and subfamily, unique identifier, the Japanese full
// name, PostScript name, notice, trademark, version, manufacturer and
// designer. The licence description stays the output's own, and the English
// full name becomes the PostScript name.
void CopyNames(const CKivrelDoc& source, CKivrelDoc& output);

// head.modified becomes now; head.created too when setCreated.
void StampDates(CKivrelDoc& output, bool setCreated);

// The message of a job whose output could not store the positioning data
// (palt, vpal, kerning) of these glyphs (CKivrelDoc::KeepGposChangesThatFit):
// the cause, that the outlines were copied, and every glyph, runs of
// consecutive glyphs as one range.
QString GposLeftOutText(const CKivrelDoc& output, const std::vector<uint16_t>& glyphs);

// Builds the output's font image: `image` holds the output's base bytes
// (its own file or the template) on entry and the new font afterwards.
// False, `image` unchanged, when the image cannot be built. Glyphs whose
// charstrings cannot be decoded are kept and named, or with `kept` put
// there for a job that names them in its own words.
bool BuildOutputImage(CKivrelDoc& output, QByteArray& image, std::vector<uint16_t>* kept = nullptr);

// Puts `image` at `path` through a new file beside it that replaces the
// target with one rename (a symbolic link is followed to its file). An image
// whose table directory does not describe its bytes is refused before
// anything is written. False after a message (ShowFileWriteError for the
// disk's failures); the target is then as it was (or still absent).
bool WriteFontReplacing(const QString& path, const QByteArray& image);

#pragma once
// What the load sequence reads of the main frame and of the application when
// a font is opened. The framework fills it in the document before the open;
// a document opened on its own (tests, tools) keeps the defaults: not in gaiji
// mode, opened by the user.

#include <QString>
#include <QVariant>

struct FontLoadContext {
    // The main frame edits a gaiji font file.
    bool gaijiMode = false;
    // ... whose file was created just now (the load then reads "initialising").
    bool gaijiFileCreated = false;
    // The name of the system font the gaiji font is linked to.
    QString gaijiLinkName;
    // The open was requested through automation: the face of a collection is
    // then given, not asked for. A string names the face; a 16- or 32-bit
    // integer is its index; any other type refuses the open.
    bool byAutomation = false;
    QVariant automationFace;
};

#pragma once
// The save dialog of the character-list PDF: the program's own file dialog
// with "フォントを埋め込む(&E)" below it. The choice follows the box; the
// program remembers it for the rest of the run.

#include "platform/AskingFileDialog.h"

class CKivrelDoc;
class QCheckBox;

class CPDFTableFileDialog : public AskingFileDialog {
    Q_OBJECT
public:
    CPDFTableFileDialog(const QString& fileName, bool embed, QWidget* parent = nullptr);

    bool m_bEmbed = false;
    QCheckBox* embedBox() const { return m_embedBox; }

private:
    QCheckBox* m_embedBox = nullptr;
};

// The command: refuses fonts the list cannot name, asks for the file and
// the embedding, refuses embedding where the font forbids it or has unsaved
// changes, and writes the PDF. In gaiji mode it does nothing.
void RunCharListPdfCommand(CKivrelDoc& doc, bool gaijiMode, QWidget* parent);
// The embedding choice remembered since the program started.
bool& CharListPdfEmbedChoice();

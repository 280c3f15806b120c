#pragma once
// The save dialog of the character-list text file: the program's own file
// dialog with the code order (Shift-JIS or Unicode), "only characters with
// a glyph" and "with IVS" (Unicode only) below it. The choices follow the
// widgets; the caller reads them after OK.

#include "exchange/CharListText.h"

#include "platform/AskingFileDialog.h"

class QCheckBox;
class QComboBox;

class CMakeTableTextFileDlg : public AskingFileDialog {
    Q_OBJECT
public:
    CMakeTableTextFileDlg(const QString& fileName, const CharListTextChoices& choices, QWidget* parent = nullptr);

    CharListTextChoices m_Choices;

    QComboBox* codeKindCombo() const { return m_codeKind; }
    QCheckBox* existGlyphOnlyBox() const { return m_existGlyphOnly; }
    QCheckBox* writeIvsBox() const { return m_writeIvs; }

private:
    void OnCodeKindChanged(int index);

    QComboBox* m_codeKind = nullptr;
    QCheckBox* m_existGlyphOnly = nullptr;
    QCheckBox* m_writeIvs = nullptr;
};

// The command: the dialog, the settings, the check that the outline test
// can read the saved font, and the file.
void RunCharListTextCommand(CKivrelDoc& doc, QWidget* parent);

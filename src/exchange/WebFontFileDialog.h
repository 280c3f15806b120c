#pragma once
// The save dialog of the one-character web-font export: the program's own
// file dialog with four output check boxes (WOFF, SVG, OpenType, sample
// page) and the Unicode value the font maps, in hexadecimal. OK is refused,
// the dialog staying open, when no font format is checked, when the user
// declines to overwrite an existing output, when a folder takes an output's
// place, or when the value is not a character above U+0020. A plain typed
// name is the outputs' base name even where a folder of that name lies
// beside them; a typed path ("..", "~", "sub/", "/abs/a") moves the dialog
// instead, so that the outputs go only to the folder it shows.

#include "exchange/WebFontExport.h"

#include <QFileDialog>

#include <cstdint>

class QCheckBox;
class QLineEdit;

enum class UnicodeEntry { Valid, Invalid, TooSmall };

// The text of the Unicode box read as base 16 (leading blanks, a sign and a
// 0x prefix accepted; reading stops at the first other character).
// Invalid: no digits, 0, negative, a surrogate, U+FFFF or beyond U+10FFFF;
// TooSmall: U+0020 or less.
UnicodeEntry ParseUnicodeEntry(const QString& text, uint32_t& code);
// The outputs of the choices whose names are taken already under the base
// path: by a file, a folder or a link, one that leads nowhere too.
QStringList ExistingWebFontOutputs(const QString& basePath, const WebFontChoices& choices);
// The first output of the choices whose place a folder takes; empty when none.
QString FolderInTheWay(const QString& basePath, const WebFontChoices& choices);
// The choices as the settings keep them (each missing one chosen), and back.
WebFontChoices ReadWebFontChoices();
void WriteWebFontChoices(const WebFontChoices& choices);

class CWebFontFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CWebFontFileDialog(const QString& fileName, const WebFontChoices& choices, uint32_t code,
                       QWidget* parent = nullptr);

    // Valid after the dialog was accepted.
    WebFontChoices Choices() const;
    uint32_t Code() const { return m_code; }
    QString BasePath() const;

    QCheckBox* woffBox() const { return m_boxes[0]; }
    QCheckBox* svgBox() const { return m_boxes[1]; }
    QCheckBox* openTypeBox() const { return m_boxes[2]; }
    QCheckBox* sampleBox() const { return m_boxes[3]; }
    QLineEdit* unicodeEdit() const { return m_unicodeEdit; }

public slots:
    void accept() override;

private:
    // The name in the dialog's name field, as typed.
    QString TypedName() const;
    QLineEdit* NameEdit() const;
    // Moves the dialog where a typed path leads (`chosen`: that path made
    // whole): into the folder it names, or into the folder of the file it
    // names with that name left in the field; refuses a folder that is not
    // there. False for a name in the folder shown, which is written there.
    bool MoveToTypedPath(const QString& typed, const QString& chosen);
    void MoveTo(const QString& folder, const QString& name);
    // The typed name as a whole path: "~" is the home folder, a relative
    // name lies in the folder shown.
    QString TypedPath(const QString& typed) const;
    static bool SameFolder(const QString& a, const QString& b);
    void AddChoiceWidgets(const WebFontChoices& choices, uint32_t code);

    QCheckBox* m_boxes[4] = {};
    QLineEdit* m_unicodeEdit = nullptr;
    uint32_t m_code = 0;
    QString m_basePath;
};

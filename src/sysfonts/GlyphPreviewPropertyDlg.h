#pragma once
// The property dialogs of the preview frames ("書式設定"): writing direction,
// a font of the frame's own from the installed families, and fixed characters
// typed as text instead of following the edited glyph. One dialog serves a
// one-character frame (with its list of sizes), the other a several-
// characters frame (with its size and insert position).

#include "sysfonts/GlyphPreviewWaku.h"
#include "sysfonts/PreviewFontFamilies.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class CNumberField;

// The text a size shows in the list: "%3d".
QString PreviewSizeText(int size);

// The parts both dialogs share: direction, font and fixed characters.
class CGlyphPreviewPropertyDlgBase : public QDialog {
    Q_OBJECT
public:
    explicit CGlyphPreviewPropertyDlgBase(QWidget* parent);

    QRadioButton* verticalButton() const { return m_vertical; }
    QCheckBox* otherFontBox() const { return m_otherFont; }
    QComboBox* fontCombo() const { return m_fonts; }
    QCheckBox* fixedBox() const { return m_fixed; }

    int m_nDirection = 0;
    QString m_strFaceName;
    uint8_t m_nCharSet = 128;
    bool m_bOtherFont = false;

protected:
    // Fills and selects the font list; sets the direction and the font box.
    void InitCommon(bool fixed);
    // Takes the direction and the font; false (after saying so) without a font.
    bool TakeCommon();

    QString m_strInitialText;
    QRadioButton* m_horizontal = nullptr;
    QRadioButton* m_vertical = nullptr;
    QCheckBox* m_otherFont = nullptr;
    QComboBox* m_fonts = nullptr;
    QCheckBox* m_fixed = nullptr;
    std::vector<INSTALLEDFONTINFO> m_families;
    int m_nFaceItem = -1; // the entry of the face the dialog opened with
};

class CGlyphPreview1CodeMultiSizeWakuPropertyDlg : public CGlyphPreviewPropertyDlgBase {
    Q_OBJECT
public:
    explicit CGlyphPreview1CodeMultiSizeWakuPropertyDlg(QWidget* parent = nullptr);
    void OnInitDialog();
    void OnAddSize();
    void OnRemoveSize();
    void accept() override;

    QLineEdit* sizeEdit() const { return m_sizeEdit; }
    QListWidget* sizeList() const { return m_sizeList; }
    QLineEdit* charEdit() const { return m_char; }

    std::vector<uint16_t> m_arrSizes;
    bool m_bFixedChar = false;
    uint32_t m_nCode = 0;
    uint32_t m_nSelector = 0;
    uint16_t m_nGlyph = 0;

private:
    QLineEdit* m_sizeEdit;
    QListWidget* m_sizeList;
    QLineEdit* m_char;
};

class CGlyphPreview1SizeMultiCodeWakuPropertyDlg : public CGlyphPreviewPropertyDlgBase {
    Q_OBJECT
public:
    explicit CGlyphPreview1SizeMultiCodeWakuPropertyDlg(QWidget* parent = nullptr);
    void OnInitDialog();
    void accept() override;

    CNumberField* sizeBox() const { return m_size; }
    QPlainTextEdit* charsEdit() const { return m_chars; }
    QRadioButton* headButton() const { return m_head; }

    int m_nInsertPosition = 0;
    int m_nSize = 72;
    bool m_bFixedChars = false;
    std::vector<GlyphPreviewChar> m_arrChars;

private:
    void EnableInsertPosition();

    CNumberField* m_size;
    QPlainTextEdit* m_chars;
    QRadioButton* m_tail;
    QRadioButton* m_head;
};

// Opens the dialog of the frame's kind and applies OK: true when applied.
// Clearing the other-font box returns the frame to the edited face.
bool EditPreviewFrameProperties(CGlyphPreviewWaku& frame, const QString& editedFace, int fontKind, QWidget* parent);

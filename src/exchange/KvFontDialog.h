#pragma once
// The installed-font dialog behind every font choice of the glyph imports
// and the template font: family, style, size and script lists over the
// fonts fontconfig knows (scalable outlines only, no vertical "@" faces),
// with a sample drawn in the current choice. Variants add a character box,
// a text above the lists, or hide the size. Every change of family, style or
// script redraws the sample at once.

#include "platform/FontCatalog.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

struct KvFontDialogOptions {
    bool showSize = true;
    bool characterBox = false;
    // The caller's text shown above the lists; none when empty.
    QString text;
};

class CKvFontDialog : public QDialog {
    Q_OBJECT
public:
    CKvFontDialog(const QString& faceName, const KvFontDialogOptions& options, QWidget* parent = nullptr);

    // The chosen family, and the face of the chosen family and style.
    QString FaceName() const;
    bool CurrentFace(InstalledFace& face) const;
    int PointSize() const;
    // Selects the family as a click would; false when it is not listed.
    bool SelectFamily(const QString& family);

    QListWidget* fontList() const { return m_families; }
    QListWidget* styleList() const { return m_styles; }
    QListWidget* sizeList() const { return m_sizes; }
    QComboBox* scriptBox() const { return m_scripts; }
    QLabel* sampleText() const { return m_sample; }
    QLabel* callerText() const { return m_text; }
    QLineEdit* characterBox() const { return m_character; }
    QPushButton* okButton() const { return m_ok; }

    // OK: the plain dialog closes; variants check their entries first.
    virtual void OnOK();

protected:
    // The font the sample and the character box are drawn in.
    QFont DisplayFont(int pixelHeight) const;
    // OK and Cancel, for variants that add a button.
    QDialogButtonBox* buttonBox() const { return m_buttons; }

private:
    void FillFamilies(const QString& start);
    void OnFamilyChanged();
    void OnFaceChanged();

    std::vector<InstalledFace> m_faces;
    QListWidget* m_families = nullptr;
    QListWidget* m_styles = nullptr;
    QListWidget* m_sizes = nullptr;
    QComboBox* m_scripts = nullptr;
    QLabel* m_sample = nullptr;
    QLabel* m_text = nullptr;
    QLineEdit* m_character = nullptr;
    QPushButton* m_ok = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

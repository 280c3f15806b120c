#pragma once
// The look shared by the pages of the font-information sheet and the
// new-font wizard: a picture strip on the left, the fields beside it, and a
// "説明" box whose text explains the field that has the focus. Read-only
// fields are drawn grey, so that the user sees at once what can be changed.

#include "sheets/NameTextRules.h"
#include "sheets/PropertyPage.h"

#include <QHash>

class CBitmapStatic;
class QFormLayout;
class QLabel;
class QLineEdit;

// The pictures of the strip; each is drawn in three sizes.
// RealBody is the editing options' real-body page, which shows the picture
// alone, without the strip.
enum class PagePicture { Names, Metrics, Weight, FontKind, RealBody };

class CSheetPage : public CPropertyPage {
    Q_OBJECT
public:
    CSheetPage(const QString& title, PagePicture picture, QWidget* parent = nullptr);

    // The DPI class of the main window (0-3); classes 2 and 3 get larger pictures.
    static void SetDpiClass(int dpiClass);
    static int DpiClass();
    static QString PictureResource(PagePicture picture, int dpiClass);

    QString Description() const;
    void SetDescription(unsigned stringId);

    // Grey text on a light grey base for a read-only edit.
    static void SetReadOnlyLook(QLineEdit* edit, bool readOnly);
    // Shows the failure in a warning box and puts the focus on the field
    // (the child of scope named after its control id).
    static void ReportFailure(QWidget* scope, const NameCheckFailure& failure);

protected:
    // The fields' area, beside the picture and above the description box.
    QFormLayout* Fields() const { return m_fields; }
    // Shows the text of stringId whenever the field takes the focus.
    void Describe(QWidget* field, unsigned stringId);
    static void SetFieldText(QLineEdit* edit, const QString& text);
    // A line edit named after its control id; typing stops at maxLength
    // characters, but a longer text the page sets is shown whole.
    QLineEdit* MakeEdit(int control, int maxLength);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CBitmapStatic* m_picture = nullptr;
    QFormLayout* m_fields = nullptr;
    QLabel* m_description = nullptr;
    QHash<QObject*, unsigned> m_descriptions;
};

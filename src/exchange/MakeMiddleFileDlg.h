#pragma once
// "２つのフォントから中間フォントを作成": the two font files, the blend rate
// and the target. With the whole file as target OK closes the dialog; with
// one character OK blends that character through the caller's function and
// the dialog stays open for the next one, until Cancel.

#include "exchange/CharacterBlend.h"
#include "exchange/MiddleFileSettings.h"

#include <QDialog>

#include <functional>

class CDropFileEdit;
class CFloatEdit;
class CFloatSpinButtonCtrl;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CMakeMiddleFileDlg : public QDialog {
    Q_OBJECT
public:
    using BlendFunction = std::function<void(const CharacterBlendRequest&)>;

    CMakeMiddleFileDlg(const MiddleFileSettings& values, BlendFunction blendCharacter, QWidget* parent = nullptr);

    // The stand-in runner answers in tests; otherwise the dialog runs.
    int DoModal();
    // The entries as they stand (after OK: with the rate it read).
    MiddleFileSettings Values() const;

    void OnBrowseFont1();
    void OnBrowseFont2();
    void OnOK();

    CDropFileEdit* font1Edit() const { return m_font1; }
    CDropFileEdit* font2Edit() const { return m_font2; }
    CFloatEdit* rateEdit() const { return m_rateEdit; }
    CFloatSpinButtonCtrl* rateSpin() const { return m_rateSpin; }
    QRadioButton* wholeFileRadio() const { return m_wholeFile; }
    QRadioButton* listedCharsRadio() const { return m_listedChars; }
    QLineEdit* charactersEdit() const { return m_characters; }
    QCheckBox* fixOrderCheck() const { return m_fixOrder; }
    QPushButton* okButton() const { return m_ok; }

private:
    void Browse(QLineEdit* edit);
    // The message, then the focus to the field that needs the user.
    void Refuse(const char* text, QWidget* field);

    BlendFunction m_blendCharacter;
    double m_rate = 50;
    CDropFileEdit* m_font1 = nullptr;
    CDropFileEdit* m_font2 = nullptr;
    CFloatEdit* m_rateEdit = nullptr;
    CFloatSpinButtonCtrl* m_rateSpin = nullptr;
    QRadioButton* m_wholeFile = nullptr;
    QRadioButton* m_listedChars = nullptr;
    QLineEdit* m_characters = nullptr;
    QCheckBox* m_fixOrder = nullptr;
    QPushButton* m_ok = nullptr;
};

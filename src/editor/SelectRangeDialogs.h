#pragma once
// The six dialogs that give numbers to the selection's transforms: the
// transformation centre, scaling, rotation, vertical and horizontal skew and
// moving. The view fills the public members before DoModal and reads them
// after IDOK; OK checks the fields and keeps the dialog open on a refused one.
// A runner installed for the class (platform/ModalRunner.h) answers instead
// of the window, so that the view's commands can be driven without it.

#include <QDialog>

class CFloatEdit;
class CFloatSpinButtonCtrl;
class CNumberField;
class QComboBox;
class QLabel;
class QRadioButton;

class CSelectRangeCenterDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectRangeCenterDlg(QWidget* parent = nullptr);
    int DoModal();

    int m_X = 0;
    int m_Y = 0;
    // 0..8 one of the selection's anchor points (top row first), 9 free.
    int m_nChoice = 9;
    int m_nButtonSizeKind = 0; // chooses the picture's size

    QRadioButton* choiceButton(int index) const { return m_choices[index]; }
    CNumberField* xField() const { return m_xField; }
    CNumberField* yField() const { return m_yField; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyChoice(int index);

    QRadioButton* m_choices[10] = {};
    QLabel* m_picture = nullptr;
    CNumberField* m_xField = nullptr;
    CNumberField* m_yField = nullptr;
};

class CSelectRangeZoom : public QDialog {
    Q_OBJECT
public:
    explicit CSelectRangeZoom(QWidget* parent = nullptr);
    int DoModal();

    unsigned m_nPercent = 100;
    unsigned m_nXPercent = 100;
    unsigned m_nYPercent = 100;
    // 0 fixed aspect ratio, 1 separate axes.
    int m_nAspectMode = 0;

    QComboBox* modeCombo() const { return m_mode; }
    CNumberField* percentField() const { return m_percent; }
    CNumberField* xField() const { return m_xPercent; }
    CNumberField* yField() const { return m_yPercent; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showModeFields();

    QComboBox* m_mode = nullptr;
    CNumberField* m_percent = nullptr;
    CNumberField* m_xPercent = nullptr;
    CNumberField* m_yPercent = nullptr;
    QWidget* m_fixedRow = nullptr;
    QWidget* m_axesRows = nullptr;
};

// The rotation and skew dialogs: one angle field whose limits and folding
// are the only difference.
class CSelectRangeAngleDlg : public QDialog {
    Q_OBJECT
public:
    int DoModal();

    double m_dAngle = 0;
    int m_nButtonSizeKind = 0; // chooses the picture's size

    CFloatEdit* angleField() const { return m_angle; }
    CFloatSpinButtonCtrl* angleSpin() const { return m_spin; }

public slots:
    void accept() override;

protected:
    CSelectRangeAngleDlg(const QString& title, int limit, const char* picture, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Keeps the typed angle and answers true, or tells the user and answers false.
    virtual bool takeAngle(double typed) = 0;

private:
    virtual int runInstalled() = 0;
    virtual bool runnerInstalled() const = 0;

    CFloatEdit* m_angle = nullptr;
    CFloatSpinButtonCtrl* m_spin = nullptr;
    QLabel* m_picture = nullptr;
    const char* m_pictureName = nullptr;
};

class CSelectRangeRotateDlg : public CSelectRangeAngleDlg {
    Q_OBJECT
public:
    explicit CSelectRangeRotateDlg(QWidget* parent = nullptr);

private:
    bool takeAngle(double typed) override;
    int runInstalled() override;
    bool runnerInstalled() const override;
};

class CSelectRangeUpDownDlg : public CSelectRangeAngleDlg {
    Q_OBJECT
public:
    explicit CSelectRangeUpDownDlg(QWidget* parent = nullptr);

private:
    bool takeAngle(double typed) override;
    int runInstalled() override;
    bool runnerInstalled() const override;
};

class CSelectRangeLeftRightDlg : public CSelectRangeAngleDlg {
    Q_OBJECT
public:
    explicit CSelectRangeLeftRightDlg(QWidget* parent = nullptr);

private:
    bool takeAngle(double typed) override;
    int runInstalled() override;
    bool runnerInstalled() const override;
};

class CSelectRangeMove : public QDialog {
    Q_OBJECT
public:
    explicit CSelectRangeMove(QWidget* parent = nullptr);
    int DoModal();

    int m_X = 0;
    int m_Y = 0;
    // 0 relative, 1 absolute.
    int m_nMode = 0;

    CNumberField* xField() const { return m_xField; }
    CNumberField* yField() const { return m_yField; }
    QRadioButton* modeButton(int index) const { return m_modes[index]; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CNumberField* m_xField = nullptr;
    CNumberField* m_yField = nullptr;
    QRadioButton* m_modes[2] = {};
};

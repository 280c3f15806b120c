#pragma once
// Stand-ins for the six dialogs that give numbers to the selection's
// transforms, until their windows are built: each holds the values the view
// fills in and reads back, and DoModal answers through ModalRunner with IDOK or IDCANCEL (tests
// give the user's answer that way; without a runner the dialog is cancelled,
// so nothing changes).

class CSelectRangeCenterDlg {
public:
    int DoModal();
    int m_X = 0;
    int m_Y = 0;
    // 0..8 one of the selection's anchor points (top row first), 9 free.
    int m_nChoice = 9;
};

class CSelectRangeZoom {
public:
    int DoModal();
    unsigned m_nPercent = 100;
    unsigned m_nXPercent = 100;
    unsigned m_nYPercent = 100;
    // 0 fixed aspect ratio, 1 separate axes.
    int m_nAspectMode = 0;
};

class CSelectRangeRotateDlg {
public:
    int DoModal();
    double m_dAngle = 0;
};

class CSelectRangeUpDownDlg {
public:
    int DoModal();
    double m_dAngle = 0;
};

class CSelectRangeLeftRightDlg {
public:
    int DoModal();
    double m_dAngle = 0;
};

class CSelectRangeMove {
public:
    int DoModal();
    int m_X = 0;
    int m_Y = 0;
    // 0 relative, 1 absolute.
    int m_nMode = 0;
};

#pragma once
// The Macintosh (hhea) and Windows (OS/2 usWin) ascent and descent of the
// font, as the metrics page hands them over. OK checks the ranges while the
// font can be changed.

#include "model/FontInfoValues.h"

#include <QDialog>

class CNumberField;

class CMetricsDetailDlg : public QDialog {
    Q_OBJECT
public:
    CMetricsDetailDlg(const FontInfoValues& sheetValues, QWidget* parent = nullptr);

    int DoModal();
    CNumberField* Field(int control) const;
    void accept() override;

    int m_macAscent = 0;
    int m_macDescent = 0;
    int m_winAscent = 0;
    int m_winDescent = 0;

private:
    void Build();

    const FontInfoValues& m_sheet;
    CNumberField* m_fields[4] = {};
    bool m_built = false;
};

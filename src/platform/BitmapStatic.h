#pragma once
// A picture in a dialog (about box, font-information and wizard pages):
// centred on a background colour (mode 0) or stretched over the whole control
// (mode 1), optionally inside a sunken border. Blank until a picture loads.

#include <QColor>
#include <QLabel>
#include <QPixmap>

class CBitmapStatic : public QLabel {
    Q_OBJECT
public:
    explicit CBitmapStatic(QWidget* parent = nullptr);

    // Loads the picture (a file or resource path); the mode is kept whether
    // or not it loads. True when it loaded.
    bool SetBitmap(const QString& resource, int mode);
    void SetBkColor(const QColor& colour) { m_background = colour; update(); }
    void SetBorder(bool border) { m_border = border; update(); }
    bool IsLoaded() const { return m_loaded; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_bitmap;
    bool m_loaded = false;
    QColor m_background = QColor(0, 128, 128);
    bool m_border = false;
    int m_mode = 1;
};

#pragma once
// The print preview: the chosen pages in a preview widget, with Print and
// Close buttons that hand control back to the main window. Print asks it
// to print the same pages now, Close to bring the print settings back.

#include <QDialog>

#include <functional>

class QPainter;
class QPrinter;
class QPrintPreviewWidget;

class CPreviewView2 : public QDialog {
    Q_OBJECT
public:
    // Paints page `page` (1-based) of the sheet on the printer's painter.
    using PagePainter = std::function<void(QPainter&, QPrinter&, int page)>;

    CPreviewView2(QPrinter& printer, int firstPage, int lastPage, PagePainter paintPage, QWidget* reportTo,
                  QWidget* parent = nullptr);

    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    int firstPage() const { return m_firstPage; }
    int lastPage() const { return m_lastPage; }

public slots:
    void OnPreviewPrint();
    void OnPreviewClose();

private:
    void paint(QPrinter* printer);

    QPrintPreviewWidget* m_preview = nullptr;
    int m_firstPage = 1;
    int m_lastPage = 0;
    PagePainter m_paintPage;
    QWidget* m_reportTo = nullptr;
};

inline constexpr unsigned kPreviewPrintMessageId = 0x0400 + 112;
inline constexpr unsigned kPreviewCloseMessageId = 0x0400 + 113;

#pragma once
// The printer-setup dialog answered as a user answers it to print into a PDF
// file, for the tests that print through the menus.

#include "sheets/ModalDriver.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// In the printer-setup dialog: the PDF entry of the printer list (the last
// one), the file typed into its field, OK.
inline void ChoosePdfOutput(QWidget* setup, const QString& pdf)
{
    auto* printers = setup->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = setup->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* buttons = setup->findChild<QDialogButtonBox*>();
    if (!printers || !fileName || !buttons) {
        ADD_FAILURE() << "not the printer-setup dialog";
        qobject_cast<QDialog*>(setup)->reject();
        return;
    }
    printers->setFocus();
    QTest::keyClick(printers, Qt::Key_End);
    EXPECT_TRUE(printers->currentText().contains(QStringLiteral("PDF"))) << printers->currentText().toStdString();
    fileName->setFocus();
    fileName->selectAll();
    QTest::keyClicks(fileName, pdf);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The next print dialog: its printer setup answered with the PDF file, then
// its 印刷 button.
inline void PrintToPdfWhenAsked(const QString& pdf)
{
    WhenModal([pdf](QWidget* print) {
        WhenModal([pdf](QWidget* setup) { ChoosePdfOutput(setup, pdf); }, print);
        Click(print, "1277");
        Click(print, "1279");
    });
}

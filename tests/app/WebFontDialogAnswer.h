#pragma once
// Answers the file dialog of ファイル > エクスポート > 1文字Webフォント as a user
// does: the folder chosen, the file name typed, 保存 clicked.

#include "exchange/WebFontFileDialog.h"
#include "sheets/ModalDriver.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Answers the next modal dialog, which must be the web font's; `chosen` is
// set once it was.
inline void AnswerWebFontDialog(const QString& folder, const QString& fileName, bool& chosen)
{
    WhenModal([folder, fileName, &chosen](QWidget* modal) {
        auto* dialog = qobject_cast<CWebFontFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fileName);
        chosen = true;
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
}

#pragma once
// The name records of a saved font as the program itself reads it back, one
// line each: "platform encoding language nameID: hex".

#include "model/KivrelDoc.h"

#include <QStringList>

#include <gtest/gtest.h>

inline QStringList OwnReaderRecordLines(const QString& font)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    EXPECT_TRUE(doc.LoadFontFile(font)) << font.toStdString();
    QStringList lines;
    for (const sfnt_NameRecord& r : doc.m_name.records)
        lines << QStringLiteral("%1 %2 %3 %4: %5")
                     .arg(r.platformID)
                     .arg(r.encodingID)
                     .arg(r.languageID)
                     .arg(r.nameID)
                     .arg(QString::fromLatin1(r.string.toHex()));
    return lines;
}

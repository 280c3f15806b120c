// The program's Japanese interface text keeps to the families it names, even
// when a font the user installed (a temporarily installed font being edited,
// say) covers kana and ranks first in the font configuration.

#include "platform/DialogFont.h"
#include "platform/FontCatalog.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QStandardPaths>
#include <QTextLayout>

namespace {

// The families the text is drawn in, run by run.
QStringList DrawnFamilies(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return families;
}

} // namespace

TEST(InterfaceFont, JapaneseTextKeepsToTheNamedFamilyWithAUserKanaFontInstalled)
{
    // A user font with kana, installed where fontconfig finds it.
    const QString userFont = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                 .filePath(QStringLiteral("fonts/user-kana.otf"));
    QDir().mkpath(QFileInfo(userFont).absolutePath());
    QFile::remove(userFont);
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("aj1-small.otf")), userFont));
    ASSERT_TRUE(FontCatalog::AddApplicationFont(userFont));

    const QFont font = KvInterfaceFont(QFont(QStringLiteral("Sans Serif"), 9));
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK JP"));
    for (const QString& family : DrawnFamilies(font, QStringLiteral("ファイル(F) あいう 漢字")))
        EXPECT_EQ(family, QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(font.pointSize(), 9);

    FontCatalog::RemoveApplicationFont(userFont);
    QFile::remove(userFont);
}

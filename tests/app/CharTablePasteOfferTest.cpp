// 文字一覧's 貼り付け replaces a glyph's outline with what it can paste: our
// own outline formats, a character in rich text or a metafile, but no
// picture (the glyph window traces one). Its cell menu offers 貼り付け for
// those alone, whatever else the clipboard holds beside them, while the
// glyph window's 貼り付け also takes a picture.

#include "editor/GlyphClipboard.h"
#include "editor/PasteSources.h"
#include "formats/GlyphClipboardFormat.h"

#include "CharTableCellMenu.h"

#include "common/MainWindowFixture.h"

#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

constexpr unsigned kOpenCharTableId = 32814;

class CharTablePasteOffer : public SmallFontOnFrameTest {
protected:
    CCharTableWnd* openCharTable()
    {
        if (state().pCharTableWnd.isNull()) {
            main().RunCommand(kOpenCharTableId);
            settle();
        }
        return dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    }
    static void copy(const QStringList& types)
    {
        auto* data = new QMimeData;
        for (const QString& type : types)
            data->setData(type, QByteArray("x"));
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

TEST_F(CharTablePasteOffer, TheCellMenuOffersPasteOnlyForWhatItCanPaste)
{
    const QString outline = QString::fromLatin1(kKivrelClipboardMime);
    const QString sibling = QString::fromLatin1(kMendroClipboardMime);
    const QString rtf = QString::fromLatin1(kRtfMime);
    const QString emf = QString::fromLatin1(kEmfMime);
    const struct {
        QStringList types;
        bool inCell;
        bool inGlyphWindow;
    } cases[] = {
        {{QStringLiteral("image/png")}, false, true},
        {{QStringLiteral("image/bmp")}, false, true},
        {{QStringLiteral("image/jpeg"), QStringLiteral("text/plain")}, false, true},
        {{QStringLiteral("text/plain")}, false, false},
        {{}, false, false},
        {{outline}, true, true},
        {{sibling}, true, true},
        {{rtf}, true, true},
        {{emf}, true, true},
        {{QStringLiteral("image/png"), rtf}, true, true},
    };
    CCharTableWnd* table = openCharTable();
    ASSERT_NE(table, nullptr);
    const QStringList glyphPaste{QStringLiteral("編集(&E)"), QStringLiteral("貼り付け(&P)")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types.join(u',').toStdString());
        copy(c.types);
        settle();
        EXPECT_EQ(UseCellMenuItem(*table, QStringLiteral("貼り付け"), false, [] { settle(); }), std::optional<bool>(c.inCell));
        QApplication::setActiveWindow(&main());
        settle();
        QAction* item = menuBarItem(glyphPaste);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), c.inGlyphWindow);
    }
}

} // namespace

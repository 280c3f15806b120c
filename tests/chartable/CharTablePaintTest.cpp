// What the character table paints, probed in its pixels: the empty-code
// squares, the sample band above the glyph band, the white band of a glyph
// open for editing, the corner flags of alternates and variation sequences,
// the symbol font's private-use page, and the samples of single-byte codes.

#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableFonts.h"
#include "chartable/CharTableWnd.h"
#include "chartable/SetCharTblSizeDlg.h"
#include "platform/CheckedSpinBox.h"
#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include "common/ByteCharacters.h"
#include "common/CharacterInFace.h"
#include "common/FreeTypeRaster.h"
#include "common/MainWindowFixture.h"
#include "common/NamedLatinFaces.h"
#include "platform/ScreenDpi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

constexpr unsigned kShowCharTableCommand = 32814;
const QRgb kBack = qRgb(0xF0, 0xF0, 0xF0);

// The dark part of a sample band, its frame lines left out; null without ink.
QImage SampleInkOf(const QImage& band)
{
    QRect ink;
    for (int y = 2; y < band.height() - 2; ++y)
        for (int x = 2; x < band.width() - 2; ++x)
            if (qGray(band.pixel(x, y)) < 100)
                ink |= QRect(x, y, 1, 1);
    return ink.isEmpty() ? QImage() : band.copy(ink);
}

class CharTablePixels : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\CharTableWnd"));
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\ChrTblWindow"));
    }
    CCharTableWnd* OpenTable(const QString& fixture, int codeKindItem)
    {
        m_doc = open(fixture);
        if (!m_doc)
            return nullptr;
        main().RunCommand(kShowCharTableCommand);
        settle();
        auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
        if (!table)
            return nullptr;
        table->resize(table->width(), 500);
        QComboBox* combo = table->dialogBar()->codeKindCombo();
        combo->setCurrentIndex(codeKindItem);
        emit combo->activated(codeKindItem);
        settle();
        return table;
    }
    // The table scrolled so that the code's row is on top; its cell's glyph band.
    QRect GlyphBand(CCharTableWnd& table, uint32_t code)
    {
        table.layout().m_nTopRow = 0;
        table.layout().ScrollToCode(code);
        table.UpdateScrollBars();
        const CCharTableLayout& layout = table.layout();
        for (int row = layout.m_nTopRow; row < layout.m_nRowCount; ++row)
            for (int column = 0; column < layout.m_nColumns; ++column)
                if (layout.CellAt(column, row).code == code) {
                    const QRect cell = table.CellRect(column, row);
                    const int top = cell.top() + (layout.m_bSampleBandShown ? layout.m_nSampleHeight : 0);
                    return QRect(cell.left(), top, layout.m_nCellWidth, layout.m_nCellHeight);
                }
        return {};
    }
    // 設定 opened and closed by OK, the sample face chosen first unless null.
    void ChooseInSettings(CCharTableWnd& table, const QString& face)
    {
        QTimer::singleShot(0, [face] {
            auto* dialog = dynamic_cast<CSetCharTblSizeDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            if (!face.isNull()) {
                QComboBox* fonts = dialog->sampleFontCombo();
                const int item = fonts->findText(face);
                if (item >= 0)
                    fonts->setCurrentIndex(item);
                else
                    ADD_FAILURE() << face.toStdString() << " is not offered";
            }
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        table.dialogBar()->settingsButton()->click();
        settle();
    }
    // The sample band of the code's cell.
    QImage SampleBand(CCharTableWnd& table, uint32_t code)
    {
        const QRect glyph = GlyphBand(table, code);
        const int height = table.layout().m_nSampleHeight;
        return Shot(table).copy(QRect(glyph.left(), glyph.top() - height, glyph.width(), height));
    }
    static QImage Shot(CCharTableWnd& table)
    {
        table.update();
        return table.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static int Ink(const QImage& image, const QRect& rect)
    {
        int ink = 0;
        for (int y = rect.top() + 3; y < rect.bottom() - 3; ++y)
            for (int x = rect.left() + 3; x < rect.right() - 3; ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    }
    CKivrelDoc* m_doc = nullptr;
};

TEST_F(CharTablePixels, CodesWithoutGlyphsShowASmallSquare)
{
    CCharTableWnd* table = OpenTable(FixturePath("latin-253.otf"), 0);
    ASSERT_TRUE(table);
    // A code of the left half of the single-byte rows that has no glyph.
    uint32_t code = 0;
    for (int row = 0; row < table->layout().m_nRowCount && !code; ++row)
        for (int column = 0; column < 8 && !code; ++column)
            if (!table->layout().CellHasGlyph(column, row) && table->layout().CellAt(column, row).glyph == 0xFFFF)
                code = table->layout().CellAt(column, row).code;
    ASSERT_NE(code, 0u);
    const QRect empty = GlyphBand(*table, code);
    const QImage image = Shot(*table);
    ASSERT_FALSE(empty.isEmpty());
    ASSERT_TRUE(image.rect().contains(empty)) << empty.x() << "," << empty.y() << " " << image.width() << "x" << image.height();
    EXPECT_EQ(image.pixel(empty.center()), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(empty.left() + 4, empty.top() + 4), kBack);
    EXPECT_EQ(image.pixel(empty.center().x() - empty.width() / 4, empty.center().y()), kBack);
}

TEST_F(CharTablePixels, TheSampleBandLiesAboveTheGlyphBand)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    const int plainHeight = table->layout().GetRowHeight();
    table->dialogBar()->showSampleBox()->click();
    settle();
    ASSERT_TRUE(table->layout().m_bSampleBandShown);
    EXPECT_EQ(table->layout().GetRowHeight(), plainHeight + table->layout().m_nSampleHeight);
    const QRect glyph = GlyphBand(*table, 0x3042);
    const QRect sample(glyph.left(), glyph.top() - table->layout().m_nSampleHeight, glyph.width(),
                       table->layout().m_nSampleHeight);
    const QImage image = Shot(*table);
    EXPECT_GT(Ink(image, glyph), 20);
    EXPECT_GT(Ink(image, sample), 5);
}

// With the sample band shown, every cell of the plain tables draws the
// line between its sample band and its glyph band: the grey separator on
// the band's last row and the white highlight on the glyph band's first.
TEST_F(CharTablePixels, EveryCellSeparatesItsSampleBandFromItsGlyphBand)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    table->dialogBar()->showSampleBox()->click();
    settle();
    ASSERT_TRUE(table->layout().m_bSampleBandShown);
    for (int item = 0; item < table->dialogBar()->codeKindCombo()->count(); ++item) {
        SCOPED_TRACE(table->dialogBar()->codeKindCombo()->itemText(item).toStdString());
        QComboBox* combo = table->dialogBar()->codeKindCombo();
        combo->setCurrentIndex(item);
        emit combo->activated(item);
        settle();
        const CCharTableLayout& layout = table->layout();
        const QImage image = Shot(*table);
        int cells = 0;
        for (int row = layout.m_nTopRow; row < layout.m_nTopRow + 3 && row < layout.m_nRowCount; ++row)
            for (int column = layout.m_nLeftColumn; column < layout.m_nColumns; ++column) {
                const QRect cell = table->CellRect(column, row);
                const int line = cell.top() + layout.m_nSampleHeight;
                if (!image.rect().contains(QPoint(cell.left() + 2, line)) || cell.right() >= image.width())
                    continue;
                ++cells;
                for (const int x : {cell.left() + 2, cell.left() + layout.m_nCellWidth - 3}) {
                    EXPECT_EQ(image.pixel(x, line - 1), qRgb(0xC0, 0xC0, 0xC0)) << column << "," << row;
                    EXPECT_EQ(image.pixel(x, line), qRgb(255, 255, 255)) << column << "," << row;
                }
            }
        EXPECT_GT(cells, 10);
    }
}

// Listing only the created characters with their codes shown stacks three
// bands in a cell: the sample, the code label and the glyph. Each band above
// the glyph band ends in its grey separator and the next band starts with its
// white highlight, whatever the sizes chosen, bands of one height included.
TEST_F(CharTablePixels, EveryBandAboveTheGlyphBandEndsInItsLine)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    table->dialogBar()->showSampleBox()->click();
    settle();
    bool sawBandsOfOneHeight = false;
    // Screens of other densities, where other sizes give the bands one height.
    const struct {
        int dpi, fontSize, sampleSize;
    } cases[] = {{96, 24, 16}, {96, 12, 12}, {100, 16, 13}, {110, 24, 13}, {120, 14, 14}, {72, 24, 14}};
    for (const auto& [dpi, fontSize, sampleSize] : cases) {
        SCOPED_TRACE(std::to_string(fontSize) + " pt beside " + std::to_string(sampleSize) + " pt at "
                     + std::to_string(dpi) + " dpi");
        CScreenDpi::SetForTesting(dpi, dpi);
        QTimer::singleShot(0, [fontSize = fontSize, sampleSize = sampleSize] {
            auto* dialog = dynamic_cast<CSetCharTblSizeDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->fontSizeSpin()->setValue(fontSize);
            dialog->sampleSizeSpin()->setValue(sampleSize);
            dialog->dispOnlyCreatedBox()->setChecked(true);
            dialog->dispCodeBox()->setChecked(true);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        table->dialogBar()->settingsButton()->click();
        settle();
        const CCharTableLayout& layout = table->layout();
        ASSERT_TRUE(layout.m_bDispOnlyCreatedChar && layout.m_bDispCode && layout.m_bSampleBandShown)
            << "the dialog refused the sizes";
        const int sample = layout.m_nSampleHeight;
        const int label = layout.m_nCodeLabelHeight;
        sawBandsOfOneHeight = sawBandsOfOneHeight || sample == label;
        const QImage image = Shot(*table);
        int cells = 0;
        for (int row = layout.m_nTopRow; row < layout.m_nTopRow + 3 && row < layout.m_nRowCount; ++row)
            for (int column = layout.m_nLeftColumn; column < layout.m_nColumns; ++column) {
                if (!layout.CellAt(column, row).present)
                    continue;
                const QRect cell = table->CellRect(column, row);
                if (!image.rect().contains(QRect(cell.left(), cell.top(), layout.m_nCellWidth, sample + label + 1)))
                    continue;
                ++cells;
                for (const int below : {sample, sample + label})
                    for (const int x : {cell.left() + 2, cell.left() + layout.m_nCellWidth - 3}) {
                        EXPECT_EQ(image.pixel(x, cell.top() + below - 1), qRgb(0xC0, 0xC0, 0xC0))
                            << column << "," << row << " band ending at " << below;
                        EXPECT_EQ(image.pixel(x, cell.top() + below), qRgb(255, 255, 255))
                            << column << "," << row << " band ending at " << below;
                    }
            }
        EXPECT_GE(cells, 4);
    }
    CScreenDpi::SetForTesting(0, 0);
    EXPECT_TRUE(sawBandsOfOneHeight) << "no size chosen gave the sample and code bands one height";
}

// The sample face chosen in the settings is kept as chosen, installed here
// or not, and drawn by the face that stands for it by its words: ＭＳ ゴシック
// draws a Gothic and stays ＭＳ ゴシック in the settings; ＭＳ 明朝 a Mincho.
TEST_F(CharTablePixels, TheChosenSampleFaceIsKeptAndDrawnByItsKind)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    table->dialogBar()->showSampleBox()->click();
    settle();
    const auto sampleIn = [&](const QString& face) {
        ChooseInSettings(*table, face);
        return SampleBand(*table, 0x3042);
    };
    const QImage gothic = sampleIn(QStringLiteral("Noto Sans CJK JP"));
    const QImage mincho = sampleIn(QStringLiteral("Noto Serif CJK JP"));
    ASSERT_NE(gothic, mincho);
    EXPECT_EQ(sampleIn(QStringLiteral("ＭＳ ゴシック")), gothic);
    QString stored;
    ASSERT_TRUE(ReadSettingString(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_SampleFontNameAJ1-x"), stored));
    EXPECT_EQ(stored, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(sampleIn(QStringLiteral("ＭＳ 明朝")), mincho);
}

// A text file's characters in the table: a control (DEL and every C1
// control, U+0080 to U+009F) shows no sample at all, where the fallback
// fonts would draw a picture of its name; the characters around them do.
TEST_F(CharTablePixels, NoControlOfATextFileShowsASample)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    table->dialogBar()->showSampleBox()->click();
    settle();
    QString text;
    for (char16_t code = 0x80; code <= 0x9F; ++code)
        text += QChar(code) + QString(code % 8 == 7 ? QStringLiteral("\n") : QString());
    text += QStringLiteral("A") + QChar(0x7F) + QStringLiteral("¡Ÿ\n");
    const QString path = m_dir.filePath(QStringLiteral("controls.txt"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\xEF\xBB\xBF" + text.toUtf8());
    }
    recorder().scriptAnswers({IDYES});
    table->DropFiles({path});
    settle();
    CCharTableLayout& layout = table->layout();
    ASSERT_TRUE(layout.m_bDrawTextFileChar);
    ASSERT_TRUE(layout.m_bSampleBandShown);
    table->resize(table->width(), 1000);
    settle();
    layout.m_nTopRow = layout.m_nLeftColumn = 0;
    table->UpdateScrollBars();
    const QImage image = Shot(*table);
    int controls = 0;
    for (int row = 0; row < layout.m_nRowCount; ++row)
        for (int column = 0; column < 16; ++column) {
            const CharTableCell& cell = layout.CellAt(column, row);
            if (!cell.present)
                continue;
            const QRect rect = table->CellRect(column, row);
            const QRect band(rect.left(), rect.top(), layout.m_nCellWidth, layout.m_nSampleHeight);
            ASSERT_TRUE(image.rect().contains(band)) << column << "," << row;
            const bool control = cell.code == 0x7F || (cell.code >= 0x80 && cell.code <= 0x9F);
            controls += control ? 1 : 0;
            EXPECT_EQ(SampleInkOf(image.copy(band)).isNull(), control) << std::hex << cell.code;
        }
    EXPECT_EQ(controls, 33) << "DEL and the 32 C1 controls";
}

TEST_F(CharTablePixels, AnOpenGlyphHasAWhiteBand)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    m_doc->ShowGlyph({0, 'A', CodeKind::Unicode, 0, 0xFFFF});
    settle();
    const QRect open = GlyphBand(*table, 'A');
    const QRect closed = GlyphBand(*table, 'B');
    const QImage image = Shot(*table);
    EXPECT_EQ(image.pixel(open.left() + 3, open.top() + 3), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(closed.left() + 3, closed.top() + 3), kBack);
}

// A glyph record holds editing state only once it is edited: the table loads
// and draws the glyphs of every page it shows without making any.
TEST_F(CharTablePixels, PaintingPagesOfGlyphsMakesNoEditingState)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    for (uint32_t code : {0x41u, 0x3042u, 0x845Bu}) {
        const QRect band = GlyphBand(*table, code);
        ASSERT_FALSE(band.isEmpty()) << code;
        EXPECT_GT(Ink(Shot(*table), band), 20) << code;
    }
    size_t loaded = 0, edited = 0;
    for (size_t glyph = 0; glyph < m_doc->m_CharData.size(); ++glyph) {
        const CCharData& record = m_doc->m_CharData[glyph];
        loaded += record.m_bOutlineLoaded ? 1 : 0;
        // The glyph window open on the font may have set its glyph up.
        edited += record.m_Edit.Made() && int(glyph) != m_doc->m_CurrentGlyph ? 1 : 0;
    }
    EXPECT_GT(loaded, 100u);
    EXPECT_EQ(edited, 0u);
}

TEST_F(CharTablePixels, AGlyphReachingPastItsBoxPaintsNothingInItsNeighboursCell)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    auto glyphOf = [&](uint32_t code) -> CCharData* {
        const CCharTableLayout& layout = table->layout();
        for (int row = 0; row < layout.m_nRowCount; ++row)
            for (int column = 0; column < layout.m_nColumns; ++column)
                if (layout.CellAt(column, row).code == code && layout.CellAt(column, row).glyph < m_doc->m_CharData.size())
                    return &m_doc->m_CharData[layout.CellAt(column, row).glyph];
        return nullptr;
    };
    CCharData* wide = glyphOf('A');
    CCharData* blank = glyphOf('B');
    ASSERT_TRUE(wide && blank && wide != blank);
    // An edited bar four em wide, starting inside the box of 'A'.
    wide->m_Outline = {{100, 100, 0x0101}, {4000, 100, 0x0001}, {4000, 600, 0x0001}, {100, 600, 0x0201}};
    wide->m_bOutlineLoaded = true;
    wide->m_bModified = 1;
    blank->m_Outline.clear();
    blank->m_bOutlineLoaded = true;
    const QRect own = GlyphBand(*table, 'A');
    const QRect neighbour = GlyphBand(*table, 'B');
    ASSERT_EQ(neighbour.top(), own.top()) << "side by side";
    const QImage image = Shot(*table);
    EXPECT_GT(Ink(image, own), 20);
    EXPECT_EQ(Ink(image, neighbour), 0);
}

TEST_F(CharTablePixels, AlternatesAndVariationSequencesFlagTheirCorners)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    uint32_t flagged = 0;
    for (uint32_t code = 0x4E00; code < 0x9FFF && !flagged; ++code) {
        const uint16_t glyph = m_doc->GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
        std::vector<CIVSVariationSelectorInfo> selectors;
        if (glyph != 0xFFFF && !m_doc->m_CharData[glyph].m_Alternates.empty() && m_doc->GetIVSSelectors(code, selectors))
            flagged = code;
    }
    ASSERT_NE(flagged, 0u);
    const QRect band = GlyphBand(*table, flagged);
    const QImage image = Shot(*table);
    EXPECT_EQ(image.pixel(band.right() - 1, band.bottom() - 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(band.left() + 1, band.bottom() - 1), qRgb(0, 0x80, 0x80));
}

TEST_F(CharTablePixels, ASymbolFontShowsOnlyItsPrivateUsePage)
{
    CCharTableWnd* table = OpenTable(FixturePath("symbol.otf"), 2);
    ASSERT_TRUE(table);
    uint32_t symbolCode = 0;
    for (uint32_t code = 0xF021; code <= 0xF0FF && !symbolCode; ++code)
        if (m_doc->HasGlyphForCode(code, 0, CodeKind::Unicode) && code != 0xF020)
            symbolCode = code;
    ASSERT_NE(symbolCode, 0u);
    const QRect inside = GlyphBand(*table, symbolCode);
    EXPECT_GT(Ink(Shot(*table), inside), 10);
    const uint32_t outsideCode = symbolCode - 0xF000;
    const QRect outside = GlyphBand(*table, outsideCode);
    EXPECT_EQ(Ink(Shot(*table), outside), 0);
}

} // namespace

namespace {

// Dark coverage (0 white .. 255 black) summed over a rectangle.
long Coverage(const QImage& image, const QRect& rect)
{
    long sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            sum += 255 - std::min(255, qGray(image.pixel(x, y)) * 255 / 0xF0);
    return sum;
}

TEST_F(CharTablePixels, AnInstalledFontShowsItsOwnRenderingUntilAGlyphIsEdited)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    m_doc->m_bInstalledFont = true; // as if opened from the system's fonts
    const uint16_t glyph = m_doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
    // Without its outline in memory the glyph can only come from the installed face.
    m_doc->m_CharData[glyph].m_Outline.clear();
    m_doc->m_CharData[glyph].m_bOutlineLoaded = 0;
    const QRect band = GlyphBand(*table, 0x3042);
    const long ours = Coverage(Shot(*table), band);
    const FreeTypeRaster raster(FixturePath("aj1-small.otf"));
    const double scale = double(CScreenDpi::PointsToPixels(table->m_settings.nFontSize)) / m_doc->m_head.unitsPerEm;
    const auto theirs = raster.Render(glyph, scale, false);
    ASSERT_TRUE(theirs);
    long expected = 0;
    for (uint8_t c : theirs->coverage)
        expected += c;
    EXPECT_NEAR(double(ours), double(expected), 0.15 * double(expected));
    EXPECT_FALSE(m_doc->m_CharData[glyph].m_bOutlineLoaded);

    CCharData& record = m_doc->m_CharData[glyph];
    record.m_Outline = {{0, -120, PointFlag::ContourStart | PointFlag::OnCurve}, {1000, -120, PointFlag::OnCurve},
                        {1000, 880, PointFlag::OnCurve}, {0, 880, PointFlag::OnCurve | PointFlag::ContourEnd}};
    record.m_bOutlineLoaded = 1;
    record.m_bModified = 1;
    const long edited = Coverage(Shot(*table), band);
    EXPECT_GT(edited, 255L * band.width() * band.height() * 7 / 10);
}

} // namespace

namespace {

// The mean difference of grey over the area two images share.
int MeanGreyDifference(const QImage& a, const QImage& b)
{
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    long sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return int(sum / std::max(1, w * h));
}

class SingleByteSamples : public CharTablePixels {
protected:
    // The sample band above a code's glyph band, as painted.
    QImage sampleBand(CCharTableWnd& table, uint32_t code)
    {
        // Scrolled so that the code's column is in sight, whatever the width.
        table.layout().m_nLeftColumn = (code & 0xF) >= 8 ? table.layout().m_nColumns : 0;
        const QRect glyph = GlyphBand(table, code);
        const int height = table.layout().m_nSampleHeight;
        return Shot(table).copy(QRect(glyph.left(), glyph.top() - height, glyph.width(), height));
    }
    void chooseCodeKind(CCharTableWnd& table, int item)
    {
        QComboBox* combo = table.dialogBar()->codeKindCombo();
        combo->setCurrentIndex(item);
        emit combo->activated(item);
        settle();
    }
};

// Each byte of a Latin font shows the character the Unicode table shows for
// it, drawn by the same sample font in the same place: the ASCII, the
// Windows-1252 and the Latin-1 rows alike.
TEST_F(SingleByteSamples, EachByteOfALatinFontShowsItsOwnCharacter)
{
    CCharTableWnd* table = OpenTable(FixturePath("latin-256.otf"), 0);
    ASSERT_TRUE(table);
    table->dialogBar()->showSampleBox()->click();
    settle();
    ASSERT_TRUE(table->layout().m_bSampleBandShown);
    const struct {
        uint32_t byte, unicode;
    } cases[] = {{0x41, 0x41}, {0x67, 0x67}, {0x7E, 0x7E}, {0x80, 0x20AC}, {0x8A, 0x160}, {0x99, 0x2122},
                 {0xA9, 0xA9}, {0xC5, 0xC5}, {0xE9, 0xE9}, {0xFF, 0xFF}};
    std::vector<QImage> bytes;
    for (const auto& c : cases)
        bytes.push_back(sampleBand(*table, c.byte));
    if (const QByteArray shot = qgetenv("KIVREL_SHOT_DIR"); !shot.isEmpty()) {
        GlyphBand(*table, 0x40);
        table->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/latin-samples.png"));
    }
    chooseCodeKind(*table, 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(QString::number(cases[i].byte, 16).toStdString());
        const QImage unicode = sampleBand(*table, cases[i].unicode);
        ASSERT_FALSE(unicode.isNull());
        EXPECT_GT(Ink(unicode, unicode.rect().adjusted(-3, -3, 3, 3)), 3) << "the Unicode table draws the character";
        EXPECT_EQ(bytes[i], unicode);
    }
}


// The same in the list of created and open characters: a listed byte of a
// Latin font shows its own character, not the code page 932 reading of it.
TEST_F(SingleByteSamples, AListedByteOfALatinFontShowsItsOwnCharacter)
{
    CCharTableWnd* table = OpenTable(FixturePath("latin-256.otf"), 2);
    ASSERT_TRUE(table);
    table->dialogBar()->showSampleBox()->click();
    settle();
    const struct {
        uint32_t byte, unicode;
    } cases[] = {{0x41, 0x41}, {0x80, 0x20AC}, {0xB5, 0xB5}, {0xE9, 0xE9}};
    std::vector<QImage> unicode;
    for (const auto& c : cases)
        unicode.push_back(sampleBand(*table, c.unicode));
    for (const auto& c : cases)
        m_doc->ShowGlyph({1, c.unicode, CodeKind::Unicode, 0, 0xFFFF});
    settle();
    chooseCodeKind(*table, 0);
    ASSERT_TRUE(table->OnCmdMsg(33114, CmdCode::Command, nullptr)); // 作成文字のみ表示, from the bar's menu
    settle();
    ASSERT_TRUE(table->layout().m_bDispOnlyCreatedChar);
    ASSERT_GE(table->layout().m_createdCodes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(QString::number(cases[i].byte, 16).toStdString());
        CCharTableLayout& layout = table->layout();
        QImage listed;
        for (int row = 0; row < layout.m_nRowCount && listed.isNull(); ++row)
            for (int column = 0; column < layout.m_nColumns && listed.isNull(); ++column)
                if (layout.CellAt(column, row).present && layout.CellAt(column, row).code == cases[i].byte) {
                    layout.m_nTopRow = row;
                    table->UpdateScrollBars();
                    const QRect cell = table->CellRect(column, row);
                    listed = Shot(*table).copy(QRect(cell.left(), cell.top(), layout.m_nCellWidth, layout.m_nSampleHeight));
                }
        ASSERT_FALSE(listed.isNull()) << "listed";
        // The cells of the list are of another width: the characters are
        // compared by their ink, to within the antialiasing of another offset.
        const QImage a = SampleInkOf(listed);
        const QImage b = SampleInkOf(unicode[i]);
        ASSERT_FALSE(b.isNull()) << "the Unicode table draws the character";
        ASSERT_FALSE(a.isNull()) << "the list draws a character";
        EXPECT_LE(std::abs(a.width() - b.width()), 1);
        EXPECT_LE(std::abs(a.height() - b.height()), 1);
        EXPECT_LT(MeanGreyDifference(a, b), 24);

    }
    if (const QByteArray shot = qgetenv("KIVREL_SHOT_DIR"); !shot.isEmpty())
        table->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/latin-listed.png"));
}

// A symbol font's bytes show their keys' characters too: each its own.
TEST_F(SingleByteSamples, ASymbolFontsBytesShowDifferentCharacters)
{
    CCharTableWnd* table = OpenTable(FixturePath("symbol.otf"), 0);
    ASSERT_TRUE(table);
    table->dialogBar()->showSampleBox()->click();
    settle();
    std::vector<QImage> inks;
    for (const uint32_t byte : {0x41u, 0x42u, 0x67u, 0x7Du}) {
        inks.push_back(SampleInkOf(sampleBand(*table, byte)));
        EXPECT_FALSE(inks.back().isNull()) << byte;
    }
    for (size_t i = 1; i < inks.size(); ++i)
        EXPECT_NE(inks[i], inks[i - 1]) << i;
}

} // namespace

namespace {

// The expected text drawn as the table draws a sample in its own band: in
// the table's sample font, centred, on the band's baseline.
QImage ReferenceSample(const CCharTableWnd& table, const QString& text, QSize band)
{
    QImage image(band, QImage::Format_RGB32);
    image.fill(kBack);
    const bool latin = table.layout().FontKind() == FontKind::Latin;
    QFont font(ResolveFontFamily(latin ? QStringLiteral("Arial") : table.m_strSampleFontName));
    font.setPixelSize(std::max(1, CScreenDpi::PointsToPixels(table.m_settings.nSampleSize)));
    font.setStyleStrategy(QFont::PreferAntialias);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int width = QFontMetrics(font).horizontalAdvance(text);
    painter.drawText(QPointF(band.width() / 2 - width / 2, CScreenDpi::ScaleY(2) + table.m_nSampleBaseline), text);
    return image;
}

// A painted sample band shows the reference's ink, to within antialiasing
// at another offset; a band that must stay empty has none.
void ExpectSameSample(const QImage& painted, const QImage& reference, const QString& expected)
{
    const QImage a = SampleInkOf(painted);
    const QImage b = SampleInkOf(reference);
    if (b.isNull()) {
        EXPECT_TRUE(a.isNull()) << "no visible character, no sample";
        return;
    }
    ASSERT_FALSE(a.isNull()) << "the sample of " << expected.toStdString() << " is empty";
    EXPECT_LE(std::abs(a.width() - b.width()), 1) << expected.toStdString();
    EXPECT_LE(std::abs(a.height() - b.height()), 1) << expected.toStdString();
    EXPECT_LT(MeanGreyDifference(a, b), 24) << expected.toStdString();
}

struct JisSampleFont {
    const char* fixture;
    int fontKind;
    uint32_t first, last;  // the single-byte codes of the table
    std::vector<std::pair<uint32_t, uint32_t>> listed; // bytes listed, each with the code its glyph is opened by
};

void PrintTo(const JisSampleFont& font, std::ostream* out)
{
    *out << font.fixture;
}

class JisSamples : public SingleByteSamples, public ::testing::WithParamInterface<JisSampleFont> {};

// The JIS table of a single-byte font holds the bytes themselves, and each
// shows its own character in a visible form, as in the Shift-JIS table:
// every byte of a Latin font and of a symbol font over the whole byte range
// (Ž and ž of the symbol font, its soft hyphen as a hyphen, no control
// pictures), and the ASCII and half-width katakana rows of a Japanese font.
TEST_P(JisSamples, EveryByteOfThePlainTablesShowsItsOwnCharacter)
{
    const JisSampleFont& f = GetParam();
    CCharTableWnd* table = OpenTable(FixturePath(f.fixture), 1);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->layout().FontKind(), f.fontKind);
    table->dialogBar()->showSampleBox()->click();
    settle();
    ASSERT_TRUE(table->layout().m_bSampleBandShown);
    for (const int kind : {CodeKind::Jis, CodeKind::ShiftJis}) {
        SCOPED_TRACE(kind == CodeKind::Jis ? "JIS" : "Shift-JIS");
        chooseCodeKind(*table, kind - 1);
        ASSERT_EQ(table->layout().m_nCodeKind, kind);
        int shown = 0;
        std::vector<uint32_t> withGlyphs;
        for (uint32_t byte = f.first; byte <= f.last; ++byte) {
            if (m_doc->GetGlyphIndex(byte, 0, kind, 0) == 0xFFFF)
                continue;
            withGlyphs.push_back(byte);
            SCOPED_TRACE(QString::number(byte, 16).toStdString());
            const QImage band = sampleBand(*table, byte);
            ASSERT_FALSE(band.isNull());
            const QString expected = ExpectedByteSample(byte, f.fontKind);
            ExpectSameSample(band, ReferenceSample(*table, expected, band.size()), expected);
            shown += expected.isEmpty() ? 0 : 1;
        }
        EXPECT_GT(shown, 90);
        if (f.fontKind == FontKind::Symbol)
            for (const uint32_t byte : {0x80u, 0x81u, 0x8Eu, 0x9Eu, 0xADu})
                EXPECT_TRUE(std::count(withGlyphs.begin(), withGlyphs.end(), byte)) << byte << " has a glyph";
    }
    if (const QByteArray shot = qgetenv("KIVREL_SHOT_DIR"); !shot.isEmpty()) {
        chooseCodeKind(*table, CodeKind::Jis - 1);
        table->layout().m_nLeftColumn = 0;
        GlyphBand(*table, 0x80);
        table->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/jis-") + QString::fromUtf8(f.fixture)
                           + QStringLiteral(".png"));
    }
}

// Bytes listed under 作成済み文字のみ in the JIS table: each shows its own
// character, not the NUL of a failed conversion.
TEST_P(JisSamples, AListedByteShowsItsOwnCharacter)
{
    const JisSampleFont& f = GetParam();
    CCharTableWnd* table = OpenTable(FixturePath(f.fixture), 1);
    ASSERT_TRUE(table);
    table->dialogBar()->showSampleBox()->click();
    settle();
    for (const auto& [byte, code] : f.listed)
        m_doc->ShowGlyph({1, code, CodeKind::Unicode, 0, 0xFFFF});
    settle();
    ASSERT_TRUE(table->OnCmdMsg(33114, CmdCode::Command, nullptr)); // 作成文字のみ表示, from the bar's menu
    settle();
    CCharTableLayout& layout = table->layout();
    ASSERT_TRUE(layout.m_bDispOnlyCreatedChar);
    ASSERT_EQ(layout.m_nCodeKind, CodeKind::Jis);
    for (const auto& [byte, code] : f.listed) {
        SCOPED_TRACE(QString::number(byte, 16).toStdString());
        QImage listed;
        for (int row = 0; row < layout.m_nRowCount && listed.isNull(); ++row)
            for (int column = 0; column < layout.m_nColumns && listed.isNull(); ++column)
                if (layout.CellAt(column, row).present && layout.CellAt(column, row).code == byte) {
                    layout.m_nTopRow = row;
                    table->UpdateScrollBars();
                    const QRect cell = table->CellRect(column, row);
                    listed = Shot(*table).copy(QRect(cell.left(), cell.top(), layout.m_nCellWidth, layout.m_nSampleHeight));
                }
        ASSERT_FALSE(listed.isNull()) << "listed";
        const QString expected = ExpectedByteSample(byte, f.fontKind);
        ExpectSameSample(listed, ReferenceSample(*table, expected, listed.size()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, JisSamples,
    ::testing::Values(JisSampleFont{"latin-256.otf", FontKind::Latin, 0x20, 0xFF,
                                    {{0x41, 0x41}, {0x7E, 0x7E}, {0x80, 0x20AC}, {0xAD, 0xAD}, {0xE9, 0xE9}, {0xFF, 0xFF}}},
                      JisSampleFont{"symbol-256.otf", FontKind::Symbol, 0x20, 0xFF,
                                    {{0x41, 0xF041}, {0x80, 0xF080}, {0x8E, 0xF08E}, {0x9E, 0xF09E}, {0xAD, 0xF0AD}, {0xFF, 0xF0FF}}},
                      JisSampleFont{"aj1-small.otf", FontKind::Japanese, 0x20, 0xDF, {{0x41, 0x41}, {0xB1, 0xFF71}}}),
    [](const ::testing::TestParamInfo<JisSampleFont>& info) {
        return std::string(info.param.fontKind == FontKind::Latin    ? "Latin"
                           : info.param.fontKind == FontKind::Symbol ? "Symbol"
                                                                      : "Japanese");
    });

// The sample band draws each character in the face that draws it: a Latin
// sample face chosen in 設定 its letters itself, and the kana and kanji it
// lacks in the Japanese face of its kind (a Mincho for a serif, by the font
// configuration or by the words of its name), never in a fallback face; a
// Japanese face draws all of them. A face stored before and not installed
// here stays chosen when OK touches nothing, and draws as its name says.
TEST_F(CharTablePixels, EachSampleCharacterIsDrawnByTheFaceThatDrawsIt)
{
    const NamedLatinFaces named;
    ASSERT_TRUE(named.added());
    WriteSettingString(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_SampleFontNameAJ1-x"),
                       QStringLiteral("メイリオ"));
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 2);
    ASSERT_TRUE(table);
    table->dialogBar()->showSampleBox()->click();
    settle();
    const auto settings = [&](const QString& face) { ChooseInSettings(*table, face); };
    const auto band = [&](uint32_t code) { return SampleBand(*table, code); };
    const uint32_t kanji = 0x4E9C, kana = 0x3042; // 亜, あ
    settings(QString());
    QString stored;
    ASSERT_TRUE(ReadSettingString(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_SampleFontNameAJ1-x"), stored));
    EXPECT_EQ(stored, QStringLiteral("メイリオ")) << "OK with nothing touched keeps the face";
    const QImage storedKanji = SampleInkOf(band(kanji));
    std::map<bool, std::pair<QImage, QImage>> japanese; // by Mincho: the kanji's and the kana's ink
    for (const bool mincho : {false, true}) {
        settings(mincho ? QStringLiteral("Noto Serif CJK JP") : QStringLiteral("Noto Sans CJK JP"));
        japanese[mincho] = {SampleInkOf(band(kanji)), SampleInkOf(band(kana))};
        ASSERT_FALSE(japanese[mincho].first.isNull());
    }
    ASSERT_NE(japanese[false].first, japanese[true].first);
    EXPECT_EQ(storedKanji, japanese[false].first) << "メイリオ is a Gothic";
    const struct {
        const char* face;
        bool mincho;
    } rows[] = {
        {"Nimbus Roman", true}, {"Nimbus Sans", false}, {"P052", true}, {"KivrelTest Serif", true},
        {"KivrelTest Sans Serif", false}, {"KivrelTest Mincho", true}, {"ＭＳ 明朝", true}, {"ＭＳ ゴシック", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.face);
        settings(QString::fromUtf8(row.face));
        EXPECT_EQ(SampleInkOf(band(kanji)), japanese[row.mincho].first);
        EXPECT_EQ(SampleInkOf(band(kana)), japanese[row.mincho].second);
        const QImage letter = band('A');
        ExpectSameSample(letter, ReferenceSample(*table, QStringLiteral("A"), letter.size()), QStringLiteral("A"));
    }
}

// The CID table's samples in a face whose glyph order is its own (Noto's
// CFF collections, the default sample face among them) show each glyph's
// character as that face draws it through its character map, never the
// face's glyph of the same number; a glyph without a character shows none.
TEST_F(CharTablePixels, CidSamplesInAFaceOfAnotherOrderShowTheGlyphsCharacter)
{
    // Samples large enough to tell the shapes apart.
    for (const char* size : {"CHRTBLWND_nFontSize", "CHRTBLWND_nSampleSize"})
        WriteSettingDword(QStringLiteral("CharTableWnd"), QString::fromLatin1(size), 36);
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"), 3);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->dialogBar()->showSampleBox()->isEnabled());
    table->dialogBar()->showSampleBox()->click();
    settle();
    const struct {
        const char* chosen; // null: the default sample face
        const char* drawnBy;
    } faces[] = {{nullptr, "Noto Serif CJK JP"}, {"Noto Sans CJK JP", "Noto Sans CJK JP"},
                 {"Noto Sans Mono CJK JP", "Noto Sans Mono CJK JP"}};
    const struct {
        uint16_t cid;
        char32_t character;
    } glyphs[] = {{842, U'ぁ'}, {843, U'あ'}, {1125, U'亜'}};
    const int pixels = CScreenDpi::PointsToPixels(table->m_settings.nSampleSize);
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 120; };
    for (const auto& face : faces) {
        SCOPED_TRACE(face.drawnBy);
        if (face.chosen)
            ChooseInSettings(*table, QString::fromUtf8(face.chosen));
        for (const auto& glyph : glyphs) {
            SCOPED_TRACE(glyph.cid);
            const std::optional<CharacterInFace> found = FindCharacterInFace(QString::fromUtf8(face.drawnBy), glyph.character);
            ASSERT_TRUE(found && found->glyph != 0 && found->glyph != glyph.cid);
            const std::optional<FreeTypeBitmap> expected = RenderCharacterInFace(*found, pixels);
            ASSERT_TRUE(expected);
            const QImage band = SampleBand(*table, glyph.cid);
            // A Mincho's hairlines at this size leave a quarter in doubt; the
            // face's glyph of the same number is alike in a sixth at most.
            EXPECT_GT(InkLikeness(band, band.rect().adjusted(2, 2, -2, -2), dark, *expected), 0.6);
        }
        EXPECT_TRUE(SampleInkOf(SampleBand(*table, 15976)).isNull()) << "an unencoded glyph";
    }
}

} // namespace

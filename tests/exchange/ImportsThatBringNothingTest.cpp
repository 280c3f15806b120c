// Imports that bring the glyph nothing, chosen as a user chooses them: the
// File menu's import command, the file typed into its dialog, on the real
// main frame with あ showing. Each says why nothing came in, and あ keeps its
// outline, its width and its history; the font stays unmodified. A glyph
// CSV file holding a width alone sets the width where the glyph's width may
// change, and says why not where it may not.

#include "formats/EmfWriter.h"
#include "formats/LittleEndian.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Cp932.h"

#include "common/MainWindowFixture.h"
#include "common/TestSupport.h"
#include "sheets/ModalDriver.h"

#include <QFile>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

using Words = std::vector<uint32_t>;

const QStringList kImportMenu = {QStringLiteral("ファイル(&F)"), QStringLiteral("インポート(&I)")};

uint32_t Point16(int x, int y)
{
    return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
}

// An enhanced metafile: an 88-byte header, then records of type, size (its
// true size unless given) and body words.
struct EmfRecordBytes {
    uint32_t type;
    Words body;
    std::optional<uint32_t> size = std::nullopt;
};

QByteArray Emf(const std::vector<EmfRecordBytes>& records)
{
    LittleEndianWriter out;
    out.u32(EmfRecord::Header);
    out.u32(88);
    for (int i = 0; i < 8; ++i)
        out.u32(0);
    out.u32(EmfRecord::Signature);
    for (int i = 0; i < 11; ++i)
        out.u32(0);
    for (const EmfRecordBytes& r : records) {
        out.u32(r.type);
        out.u32(r.size.value_or(uint32_t(8 + 4 * r.body.size())));
        for (uint32_t w : r.body)
            out.u32(w);
    }
    return out.take();
}

// A Windows metafile: the 18-byte header, then one record of that many words
// (its true size unless given), function and parameters.
QByteArray Wmf(uint16_t function, const std::vector<uint16_t>& params, std::optional<uint32_t> words = std::nullopt)
{
    LittleEndianWriter out;
    for (uint16_t w : {1, 9, 0x0300, 0, 0, 0, 0, 0, 0})
        out.u16(w);
    out.u32(words.value_or(uint32_t(3 + params.size())));
    out.u16(function);
    for (uint16_t p : params)
        out.u16(p);
    return out.take();
}

QByteArray Placeable(uint16_t unitsPerInch, const QByteArray& wmf)
{
    LittleEndianWriter out;
    out.u32(0x9AC6CDD7);
    out.u16(0);
    for (int16_t edge : {0, 0, 1440, 720})
        out.s16(edge);
    out.u16(unitsPerInch);
    out.u32(0);
    out.u16(0);
    return out.take() + wmf;
}

const uint16_t kWmfRectangle = 0x041B;

class ImportsThatBringNothing : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        ASSERT_FALSE(HasFailure());
        show(0x3042);
    }
    void show(uint32_t unicode)
    {
        const uint16_t g = m_doc->GetGlyphIndex(unicode, 0, CodeKind::Unicode, 0);
        ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, g}));
        settle();
        ASSERT_EQ(view()->m_nGlyph, g);
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(WriteBytesPath(QFile::encodeName(path), bytes));
        return path;
    }
    // The import command chosen from the File menu, the file typed into its dialog.
    void import(const QString& title, const QString& path)
    {
        QAction* item = menuBarItem(kImportMenu + QStringList{title});
        ASSERT_TRUE(item && item->isEnabled());
        WhenModal([path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            AcceptFileDialogWith(dialog, path);
        });
        item->trigger();
        settle();
    }
    CCharData& shown() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    size_t undoSteps() { return m_doc->m_CharDataUndoRedo[size_t(view()->m_nGlyph)].m_Snapshots.size(); }

    // What the glyph, its history and the font were before an import.
    struct Kept {
        std::vector<CGlyphPoint> outline;
        uint16_t advance;
        size_t steps;
        QString title;
    };
    Kept keep()
    {
        return {shown().m_Outline, m_doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph)), undoSteps(),
                main().windowTitle()};
    }
    void expectUnchanged(const Kept& kept)
    {
        EXPECT_EQ(shown().m_Outline, kept.outline);
        EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph)), kept.advance);
        EXPECT_EQ(undoSteps(), kept.steps);
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_EQ(main().windowTitle(), kept.title);
    }
};

TEST_F(ImportsThatBringNothing, AMetafileThatGivesNoContourSaysWhy)
{
    const QString damagedSecond =
        QStringLiteral("メタファイルの 2 番目のレコード (先頭から 88 バイト目) が壊れているため、取り込めません。"
                       "レコードの大きさか点の数が、レコードやファイルに収まりません。");
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"a point count far past the file", Emf({{EmfRecord::Polygon16, {0, 0, 0, 0, 0x7FFFFFFF, Point16(1, 2)}}}),
         damagedSecond},
        {"polygon set counts that overflow", Emf({{EmfRecord::PolyPolygon16, {0, 0, 0, 0, 0x40000000, 2, 1}}}),
         damagedSecond},
        {"a record of size 0", Emf({{EmfRecord::Rectangle, {0, 0, 100, 200}, 0}}), damagedSecond},
        {"a record size past the file", Emf({{EmfRecord::Rectangle, {0, 0, 100, 200}, 0x1000}}), damagedSecond},
        {"a header alone", Emf({}),
         QStringLiteral("メタファイルに図形 (線、多角形、矩形、楕円、曲線) がないため、取り込むものがありません。")},
        {"a placeable metafile of 0 units per inch", Placeable(0, Wmf(kWmfRectangle, {720, 1440, 0, 0})),
         QStringLiteral("メタファイルのヘッダーにある図形の大きさが正しくない (1 インチあたりの単位数が 0、"
                        "範囲が空、またはヘッダーが短い) ため、取り込めません。")},
        {"a Windows metafile record whose size lies", Wmf(kWmfRectangle, {720, 1440, 0, 0}, 64),
         QStringLiteral("メタファイルの 1 番目のレコード (先頭から 18 バイト目) が壊れているため、取り込めません。"
                        "レコードの大きさか点の数が、レコードやファイルに収まりません。")},
        {"a drawing of one flat line", Emf({{EmfRecord::Polygon16, {0, 0, 0, 0, 3, Point16(0, 5), Point16(9, 5), Point16(4, 5)}}}),
         QStringLiteral("メタファイルの図形に高さがないため、文字の高さに合わせられず、取り込めません。")},
        {"figures of two points", Emf({{EmfRecord::Polyline16, {0, 0, 0, 0, 2, Point16(0, 0), Point16(0, 100)}}}),
         QStringLiteral("メタファイルの図形がどれも小さすぎて輪郭にならないため、取り込むものがありません。")},
        {"no metafile", QByteArray("not a metafile, though named one"),
         QStringLiteral("拡張メタファイル (EMF) でも Windows メタファイル (WMF) でもないため、取り込めません。")},
    };
    const Kept kept = keep();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        import(QStringLiteral("拡張メタファイル(&M)..."), write(QStringLiteral("drawing.emf"), c.bytes));
        EXPECT_TRUE(ShownOnce(0, c.message));
        expectUnchanged(kept);
    }
}

TEST_F(ImportsThatBringNothing, AnSvgWithNoContourSaysSo)
{
    const auto svg = [](const char* path) {
        return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\"><path d=\"") + path
            + "\"/></svg>";
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a tiny arc", svg("M500 500 a0.01 0.01 0 0 1 0.02 0")},
        {"moves alone", svg("M10 10 M200 200 m50 50")},
        {"a path that starts with z", svg("z 0 0 500 0 500 500")},
        {"a line of two points", svg("M0 0 L500 500")},
    };
    const Kept kept = keep();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        import(QStringLiteral("SVGファイル(&V)..."), write(QStringLiteral("drawing.svg"), c.bytes));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("SVGファイルに輪郭として取り込める図形がありません。"
                                                "小さすぎる図形、移動だけのパス、2 点以下の線は取り込みません。")));
        expectUnchanged(kept);
    }
}

TEST_F(ImportsThatBringNothing, ACsvWithNoUsableContourSaysSo)
{
    const Kept kept = keep();
    // Two points make no contour, nor does one that ends on a lone control point.
    for (const char* rows : {"1,0,0\r\n2,100,0\r\n", "1,0,0\r\n2,100,0\r\n2,100,100\r\n3,0,100\r\n"}) {
        SCOPED_TRACE(rows);
        import(QStringLiteral("CSVファイル(&L)..."), write(QStringLiteral("glyph.csv"), rows));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("CSVファイルに取り込める輪郭がありません。"
                                                "3 点に満たない輪郭と、制御点 1 つで終わる輪郭は取り込みません。")));
        expectUnchanged(kept);
    }
}

// あ is full-width in this font: its width is fixed, and the file's is not taken.
TEST_F(ImportsThatBringNothing, ACsvWidthAloneOnAFixedWidthGlyphSaysWhyNot)
{
    const Kept kept = keep();
    ASSERT_EQ(kept.advance, 1000);
    import(QStringLiteral("CSVファイル(&L)..."),
           write(QStringLiteral("width.csv"), Cp932::encode(QStringLiteral("文字幅=500\r\n")).value()));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("この文字は文字幅が固定されているため、CSVファイルの文字幅 500 は"
                                            "設定できません。文字幅は 1000 のままです。")));
    expectUnchanged(kept);
}

// A proportional glyph takes the width, as one undo step; a width it has
// already changes nothing.
TEST_F(ImportsThatBringNothing, ACsvWidthAloneSetsAProportionalGlyphsWidth)
{
    show(u'A');
    Kept kept = keep();
    ASSERT_NE(kept.advance, 500);
    const QString csv = write(QStringLiteral("width.csv"), Cp932::encode(QStringLiteral("文字幅=500\r\n")).value());
    import(QStringLiteral("CSVファイル(&L)..."), csv);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(shown().m_Outline, kept.outline);
    EXPECT_EQ(m_doc->GetAdvanceWidth(uint16_t(view()->m_nGlyph)), 500);
    EXPECT_EQ(undoSteps(), kept.steps + 1);
    EXPECT_TRUE(m_doc->IsModified());

    m_doc->SetModifiedFlag(false);
    kept = keep();
    import(QStringLiteral("CSVファイル(&L)..."), csv);
    EXPECT_TRUE(NothingShown());
    expectUnchanged(kept);
}

} // namespace

// Kerning the sheet edits where the font holds it: a 'kern' kept only under
// kana's JAN language, and a 'kern' that kana and latn keep in lookups of
// their own. The sheet shows the pair as the font has it; the saved font,
// shaped by HarfBuzz under each script and language, kerns with the new
// value wherever the old one was, and keeps every other pair.

#include "KerningShaping.h"
#include "KerningSheetDriver.h"

#include <QTemporaryDir>

namespace {

class KerningWhereHeld : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        ResetKerningSettings();
    }
    // Types `value` for the pair あい in the sheet opened on あ, after
    // checking that it shows `shown`, and saves the font.
    QString EditPairAndSave(const char* fixture, const QString& shown, const QString& value)
    {
        m_doc = OpenKerningFont(FixturePath(QString::fromLatin1(fixture)));
        RunKerningSheet(*m_doc, GlyphOf(*m_doc, u'あ'), [&](QWidget* d, CKerningSheet& sheet) {
            QWidget* p = &sheet.m_charPage;
            PasteInto(Control<QLineEdit>(p, 1385), QStringLiteral("あい"));
            EXPECT_EQ(Control<QLineEdit>(p, 1372)->text(), shown);
            PasteInto(Control<QLineEdit>(p, 1372), value);
            Click(d, "ok");
        });
        const QString path = m_dir.filePath(QString::fromLatin1(fixture));
        EXPECT_TRUE(m_doc->WriteFontFile(path));
        EXPECT_TRUE(NothingShown());
        return path;
    }
    std::vector<ShapedGlyph> Kerned(const QString& font, const QString& text, const QStringList& options) const
    {
        return Shape(font, text, QStringList{QStringLiteral("--features=kern,-palt")} + options);
    }
    std::unique_ptr<CKivrelDoc> m_doc;
    QTemporaryDir m_dir;
};

TEST_F(KerningWhereHeld, APairKeptUnderOneLanguageIsShownAndReplacedThere)
{
    const QString saved = EditPairAndSave("keep-jan-only.otf", QStringLiteral("-45"), QStringLiteral("-65"));
    const int a = GlyphOf(*m_doc, u'あ');
    const int i = GlyphOf(*m_doc, u'い');
    EXPECT_EQ(Kerned(saved, QStringLiteral("あい"), {QStringLiteral("--script=kana"), QStringLiteral("--language=ja")}),
              (std::vector<ShapedGlyph>{{a, 935, 0}, {i, 1000, 0}}));
    for (const char* script : {"kana", "latn"})
        EXPECT_EQ(Kerned(saved, QStringLiteral("あい"), {QStringLiteral("--script=%1").arg(QLatin1String(script))}),
                  (std::vector<ShapedGlyph>{{a, 1000, 0}, {i, 1000, 0}}))
            << script;
}

TEST_F(KerningWhereHeld, AnEditedPairReachesEveryScriptThatHeldIt)
{
    const QString source = FixturePath(QStringLiteral("keep-split.otf"));
    const QString saved = EditPairAndSave("keep-split.otf", QStringLiteral("-50"), QStringLiteral("-49"));
    const int a = GlyphOf(*m_doc, u'あ');
    const int i = GlyphOf(*m_doc, u'い');
    const int u = GlyphOf(*m_doc, u'う');
    const struct {
        QStringList options;
        std::vector<ShapedGlyph> glyphs;
    } cases[] = {
        {{QStringLiteral("--script=kana")}, {{a, 951, 0}, {i, 1000, 0}, {u, 1000, 0}}},
        {{QStringLiteral("--script=kana"), QStringLiteral("--language=ja")}, {{a, 951, 0}, {i, 1000, 0}, {u, 1000, 0}}},
        {{QStringLiteral("--script=latn")}, {{a, 951, 0}, {i, 960, 0}, {u, 1000, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        EXPECT_EQ(Kerned(saved, QStringLiteral("あいう"), c.options), c.glyphs);
    }
    // fontTools: the pair is the only one that changed, to the new value.
    const QStringList differences = PairDifferences(source, saved).split(u'\n');
    for (const QString& line : differences) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("%1 %2 XAdvance ").arg(a).arg(i))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral(" -49"))) << line.toStdString();
    }
}

} // namespace

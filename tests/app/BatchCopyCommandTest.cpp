// The batch copy as the main window runs it, offscreen: another copy is
// started while a font is open, a copy started for it quits after its
// dialog, the progress window's Cancel and the main window's close box
// stop a running copy without touching the destination, and a copy whose
// kerning the destination cannot store copies the outlines and names the
// glyphs whose kerning stayed out.

#include "common/FreeTypeOutline.h"
#include "common/MainWindowFixture.h"
#include "DamagedLayout.h"
#include "KerningOnDisk.h"
#include "sheets/FontCheckers.h"
#include "sheets/KerningFonts.h"

#include "app/AppCommandIds.h"
#include "exchange/DlgProgress.h"
#include "exchange/FileCopyDlg.h"
#include "sysfonts/SelectInstalledDlg.h"
#include "platform/CodeConversion.h"
#include "platform/ModalRunner.h"

#include "app/AppDocumentWindows.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class BatchCopyCommand : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        main().m_requestExit = [this] { ++exits; };
    }
    void TearDown() override
    {
        ModalRunner<CFileCopyDlg>::Install(nullptr);
        MainWindowTest::TearDown();
    }
    // The dialog answers OK with a copy of the small font into `destination`
    // over the Unicode range 3000-9FFF, each code to itself; or of another
    // font over another range.
    // With `codeFile`, the codes are those the file names instead.
    void AnswerDialog(const QString& destination, const QString& source = FixturePath(QStringLiteral("aj1-small.otf")),
                      int codeKind = CodeKind::Unicode, const QString& from = QStringLiteral("3000"),
                      const QString& to = QStringLiteral("9FFF"), const QString& codeFile = {})
    {
        ModalRunner<CFileCopyDlg>::Install([=, this](CFileCopyDlg& d) {
            ++dialogs;
            d.m_strSourcePath = source;
            d.m_strDestinationPath = destination;
            d.m_nCodeKind = codeKind - 1;
            d.m_strFrom = from;
            d.m_strTo = to;
            d.m_bSameCode = true;
            d.m_bSpecifyByFile = !codeFile.isEmpty();
            d.m_strCodeFilePath = codeFile;
            return int(IDOK);
        });
    }
    // Runs `action` once on the first shown window of that class, from the
    // loop that runs while it is up.
    template <class Window>
    void WhenShown(std::function<void(Window&)> action)
    {
        auto* timer = new QTimer(&main());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<Window*>(w); window && window->isVisible()) {
                    timer->stop();
                    action(*window);
                    timer->deleteLater();
                    return;
                }
        });
        timer->start();
    }
    // Runs `during` once, the first time the job lets the interface breathe
    // while the progress window is up.
    void DuringCopy(std::function<void(CDlgProgress&)> during) { WhenShown<CDlgProgress>(std::move(during)); }
    QString existingDestination()
    {
        const QString path = m_dir.filePath(QStringLiteral("dest.otf"));
        QFile::copy(FixturePath(QStringLiteral("aj1-nolayout.otf")), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    int exits = 0;
    int dialogs = 0;
};

TEST_F(BatchCopyCommand, WithAFontOpenAnotherCopyRunsIt)
{
    ASSERT_TRUE(open(FixturePath(QStringLiteral("aj1-small.otf"))));
    AnswerDialog(m_dir.filePath(QStringLiteral("never.otf")));
    main().RunCommand(ID_START_BATCH_COPY);
    EXPECT_EQ(m_shell->started, QStringList{QStringLiteral("/FileCopy")});
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(main().ActionsFor(ID_START_BATCH_COPY).isEmpty());
}

TEST_F(BatchCopyCommand, ACopyStartedForItShowsTheDialogAtOnceAndQuitsAfterCancel)
{
    m_app->m_cmdInfo.m_bFileCopy = true;
    ModalRunner<CFileCopyDlg>::Install([this](CFileCopyDlg&) {
        ++dialogs;
        return int(IDCANCEL);
    });
    main().RunCommand(ID_START_BATCH_COPY);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(m_shell->started.isEmpty());
}

TEST_F(BatchCopyCommand, CancelInTheProgressWindowLeavesTheDestinationAsItWas)
{
    const QString existing = existingDestination();
    const QByteArray before = [&] {
        QFile f(existing);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const QString& destination : {existing, m_dir.filePath(QStringLiteral("new.otf"))}) {
        AnswerDialog(destination);
        QString shownCode, shownPercent;
        bool menusOff = false;
        DuringCopy([&](CDlgProgress& progress) {
            shownCode = progress.codeText()->text();
            shownPercent = progress.percentText()->text();
            menusOff = !main().menuBar()->isEnabled();
            QTest::mouseClick(progress.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        });
        main().RunCommand(ID_START_BATCH_COPY);
        // The first pump comes at the first code that is a multiple of 50.
        EXPECT_EQ(shownCode, QStringLiteral("300C"));
        EXPECT_FALSE(shownPercent.isEmpty());
        EXPECT_TRUE(menusOff);
        EXPECT_TRUE(main().menuBar()->isEnabled());
        EXPECT_FALSE(state().bBatchCopy);
        EXPECT_EQ(exits, 0);
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("new.otf"))));
    EXPECT_TRUE(NothingShown());
}

TEST_F(BatchCopyCommand, ClosingTheMainWindowOrEndingTheSessionAndConfirmingStopsTheCopyAndQuits)
{
    const std::function<void(CMainFrame&)> requests[] = {[](CMainFrame& frame) { frame.close(); },
                                                         [](CMainFrame& frame) { frame.QueryEndSession(); }};
    for (const auto& request : requests) {
        exits = 0;
        const QString destination = m_dir.filePath(QStringLiteral("new.otf"));
        AnswerDialog(destination);
        recorder().scriptAnswers({IDYES});
        DuringCopy([&](CDlgProgress&) { request(main()); });
        main().RunCommand(ID_START_BATCH_COPY);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("一括コピーを中止しますか？")));
        EXPECT_EQ(exits, 1);
        EXPECT_FALSE(QFileInfo::exists(destination));
        EXPECT_TRUE(main().isVisible());
    }
}

TEST_F(BatchCopyCommand, ACompletedCopyWritesTheDestination)
{
    const QString destination = m_dir.filePath(QStringLiteral("new.otf"));
    AnswerDialog(destination);
    main().RunCommand(ID_START_BATCH_COPY);
    EXPECT_TRUE(QFileInfo::exists(destination));
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(NothingShown());
}

// The vertical forms of 、 and 。 copied from identity.otf into a font that
// places them by their top side bearings alone (no VORG), the one 50 units
// over the ascent, the other drawing nothing: each keeps its origin there,
// the first where it was, the second at the ascent.
TEST_F(BatchCopyCommand, VerticalFormsCopiedIntoAnIdentityFontWithoutVorgKeepTheirOrigins)
{
    const QString destination = m_dir.filePath(QStringLiteral("identity-origins.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("identity-origins.otf")), destination));
    QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(VerticalPlaces(destination, {118, 119}), QStringLiteral("930:800 0:0"));
    const QString source = FixturePath(QStringLiteral("identity.otf"));
    ASSERT_EQ(VerticalPlaces(source, {118, 119}), QStringLiteral("880:800 880:840"));
    AnswerDialog(destination, source, CodeKind::Cid, QStringLiteral("118"), QStringLiteral("119"));
    main().RunCommand(ID_START_BATCH_COPY);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(VerticalPlaces(destination, {118, 119}), QStringLiteral("930:800 880:840"));
}

// The small Japanese font whose lookups reach to the brim of its
// LookupList's offsets, kerned from glyph 200 on with as many pairs as its
// GPOS still stores, at `path`.
void WriteDestinationAtCapacity(const QString& path)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath(QStringLiteral("aj1-lookups-brim.otf"))));
    KernPairList all;
    for (uint16_t first = 200; first < 400; ++first)
        for (uint16_t second = 200; second < 300; ++second)
            all.push_back({first, second, -30});
    const auto leading = [&](size_t count) { return KernPairList(all.begin(), all.begin() + std::ptrdiff_t(count)); };
    const auto fits = [&](size_t count) {
        GposStoreSnapshot candidate = doc.CurrentGposStores();
        StorePairList(leading(count), candidate.kern);
        return doc.GposStoresFit(candidate);
    };
    size_t fit = 0;
    size_t over = all.size();
    ASSERT_FALSE(fits(over));
    while (over - fit > 1)
        (fits((fit + over) / 2) ? fit : over) = (fit + over) / 2;
    StorePairList(leading(fit), doc.m_kern);
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.WriteFontFile(path));
}

std::unique_ptr<CKivrelDoc> LoadFont(const QString& path)
{
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    EXPECT_TRUE(doc->LoadFontFile(path));
    return doc;
}

std::vector<GPOS_PairValue> KernPairsOf(const CKivrelDoc& doc, uint16_t first)
{
    std::vector<GPOS_PairValue> pairs;
    doc.GetKernPairs(first, pairs);
    return pairs;
}

// `font` without the 'kern' pairs of one first glyph, and each first glyph
// kerned by minus its glyph id before every second glyph, so that no two
// share a pair set; at `path`.
const char kWithoutPairsOf[] = R"(
import copy, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
gone = font.getGlyphName(int(sys.argv[3]))
for lookup in font['GPOS'].table.LookupList.Lookup:
    for sub in lookup.SubTable:
        sub = sub.ExtSubTable if lookup.LookupType == 9 else sub
        if sub.Format != 1:
            continue
        if gone in sub.Coverage.glyphs:
            index = sub.Coverage.glyphs.index(gone)
            del sub.Coverage.glyphs[index]
            del sub.PairSet[index]
            sub.PairSetCount = len(sub.PairSet)
        for index, glyph in enumerate(sub.Coverage.glyphs):
            sub.PairSet[index] = copy.deepcopy(sub.PairSet[index])
            for record in sub.PairSet[index].PairValueRecord:
                record.Value1.XAdvance = -font.getGlyphID(glyph)
font.save(sys.argv[2])
)";

// blend-1-kerned.otf kerns its glyphs 2-95 and its kana before 2-95; the
// copy's source here lacks the pairs of its last kerned glyph but one, and
// each glyph's pairs are its own, more than one subtable holds. Copied by
// CID into a new font, whose GPOS has room for it all, every
// outline and every glyph's kerning lands, without a word. Copied into the
// small Japanese font whose lookups reach to the brim of its LookupList's
// offsets, and into that font once its own kerning has taken the room,
// every outline lands; the glyphs whose kerning fit have it, and not one
// glyph more would have; the others, from the first that did not fit on,
// keep what the destination had, and one message names them, a run of
// consecutive glyphs as one range and the glyph past the gap on its own; the
// destination's own kerning stays. The saved pairs are what fontTools reads.
TEST_F(BatchCopyCommand, KerningPastTheDestinationsCapacityStaysOutNamedWhileTheOutlinesLand)
{
    const auto kernedGlyphs = [](const CKivrelDoc& doc) {
        std::vector<uint16_t> kerned;
        for (uint16_t glyph = 2; glyph <= 1010; ++glyph)
            if (!KernPairsOf(doc, glyph).empty())
                kerned.push_back(glyph);
        return kerned;
    };
    const QString kernedFont = FixturePath(QStringLiteral("blend-1-kerned.otf"));
    const std::vector<uint16_t> allKerned = kernedGlyphs(*LoadFont(kernedFont));
    ASSERT_GT(allKerned.size(), 200u);
    const size_t last = allKerned.size() - 1;
    ASSERT_EQ(allKerned[last], allKerned[last - 2] + 2) << "the last three kerned glyphs follow each other";
    const QString source = m_dir.filePath(QStringLiteral("source.otf"));
    const CheckerRun cut = RunFontTools(QString::fromLatin1(kWithoutPairsOf),
                                        {kernedFont, source, QString::number(allKerned[last - 1])});
    ASSERT_EQ(cut.exitCode, 0) << cut.output.toStdString();

    const QString brim = m_dir.filePath(QStringLiteral("brim.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("aj1-lookups-brim.otf")), brim));
    QFile::setPermissions(brim, QFile::ReadOwner | QFile::WriteOwner);
    const QString full = m_dir.filePath(QStringLiteral("full.otf"));
    WriteDestinationAtCapacity(full);
    ASSERT_FALSE(KernPairsOf(*LoadFont(full), 200).empty());
    const auto sourceDoc = LoadFont(source);
    const std::vector<uint16_t> kerned = kernedGlyphs(*sourceDoc);
    ASSERT_EQ(kerned.size(), allKerned.size() - 1);
    const struct {
        QString destination;
        bool takesAll;
    } cases[] = {
        {m_dir.filePath(QStringLiteral("new.otf")), true},
        {brim, false},
        {full, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination.toStdString());
        const auto before = QFileInfo::exists(c.destination) ? LoadFont(c.destination) : nullptr;
        recorder().clear();
        AnswerDialog(c.destination, source, CodeKind::Cid, QStringLiteral("2"), QStringLiteral("1010"));
        main().RunCommand(ID_START_BATCH_COPY);
        ASSERT_TRUE(QFileInfo::exists(c.destination));

        const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(c.destination);
        const FreeTypeOutlineFace original = FreeTypeOutlineFace::FromFile(source);
        ASSERT_TRUE(copied.IsOpen() && original.IsOpen());
        for (unsigned glyph : {2u, 95u, unsigned(kerned.back())}) {
            std::vector<CGlyphPoint> landed, drawn;
            ASSERT_TRUE(original.Outline(glyph, drawn));
            ASSERT_FALSE(drawn.empty());
            EXPECT_TRUE(copied.Outline(glyph, landed));
            EXPECT_EQ(landed, drawn) << glyph;
        }

        const auto written = LoadFont(c.destination);
        EXPECT_TRUE(PairsOnDiskAre(c.destination, FlattenPairStore(written->m_kern), FlattenPairStore(written->m_vkrn)));
        size_t leftOut = 0;
        while (leftOut < kerned.size() && KernPairsOf(*written, kerned[leftOut]) == KernPairsOf(*sourceDoc, kerned[leftOut]))
            ++leftOut;
        if (c.takesAll) {
            EXPECT_EQ(leftOut, kerned.size());
            EXPECT_TRUE(NothingShown());
            continue;
        }
        ASSERT_LT(leftOut + 3, kerned.size());
        for (size_t i = leftOut; i < kerned.size(); ++i)
            EXPECT_EQ(KernPairsOf(*written, kerned[i]), KernPairsOf(*before, kerned[i])) << kerned[i];
        // The first glyph left out would not have fitted.
        written->SetKernPairs(kerned[leftOut], KernPairsOf(*sourceDoc, kerned[leftOut]));
        EXPECT_FALSE(written->GposStoresFit(written->CurrentGposStores())) << kerned[leftOut] << " would have fitted";
        for (uint16_t glyph = 96; glyph < 400; ++glyph)
            ASSERT_EQ(KernPairsOf(*written, glyph), KernPairsOf(*before, glyph)) << glyph;
        ASSERT_EQ(recorder().messages().size(), 1u);
        const QString text = recorder().messages()[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("次の%1文字のカーニングとプロポーショナルメトリクスはコピーしませんでした（字形はコピーしました）")
                                      .arg(kerned.size() - leftOut)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\n\n") + written->GlyphLabel(kerned[leftOut]) + QStringLiteral("～"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("～%1、%2").arg(written->GlyphLabel(allKerned[last - 2]), written->GlyphLabel(kerned.back()))))
            << text.toStdString();
    }
}

// The kana of keep-cjk.otf, kerned and with proportional metrics, copied
// into fonts whose GPOS holds more than a save can write (as a whole, or
// in latn's own lookup) and into one that names a pair twice: each copy
// writes a font fontTools reads whole. The copied glyphs' kerning replaces
// the whole store's there (which then fits), but latn's own lookup, which
// no save can write changed, keeps its pairs under every script.
TEST_F(BatchCopyCommand, KerningIntoAFontPastCapacityOrNamingAPairTwiceLeavesItReadable)
{
    const struct {
        const char* font;
        bool keepsLatnLookup;
    } cases[] = {{"kern-overfull.otf", false}, {"keep-split-overfull.otf", true}, {"keep-kern-twice.otf", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        const QString destination = m_dir.filePath(QString::fromLatin1(c.font));
        ASSERT_TRUE(QFile::copy(FixturePath(QString::fromLatin1(c.font)), destination));
        QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner);
        const QString before = KernedAdvances(destination);
        const QByteArray bytes = ReadWholeFile(destination);
        recorder().clear();
        AnswerDialog(destination, FixturePath(QStringLiteral("keep-cjk.otf")), CodeKind::Unicode, QStringLiteral("3000"),
                     QStringLiteral("30FF"));
        main().RunCommand(ID_START_BATCH_COPY);
        for (const auto& message : recorder().messages())
            EXPECT_FALSE(message.text.contains(QStringLiteral("GPOSデータが格納容量をオーバーしました。"))) << message.text.toStdString();
        EXPECT_NE(ReadWholeFile(destination), bytes) << "the copy wrote the destination";
        const QString gpos = GposBytes(destination);
        EXPECT_FALSE(gpos.startsWith(QStringLiteral("unreadable"))) << gpos.toStdString();
        if (c.keepsLatnLookup)
            EXPECT_EQ(KernedAdvances(destination), before);
    }
}

// The kana of keep-cjk.otf, kerned and with proportional metrics, copied
// into the kana font whose GPOS reads past what a table of its size may
// hold (2,000 class subtables lying over each other's records): the outlines land, one
// message names the glyphs whose kerning and proportional metrics stayed
// out, in words of the table's size and damage, never of its capacity, and
// the destination's GPOS is written byte for byte as it was.
TEST_F(BatchCopyCommand, KerningIntoAFontPastItsBudgetStaysOutToldInWordsOfItsSize)
{
    const QString destination = m_dir.filePath(QStringLiteral("lookups-unaffordable.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("lookups-unaffordable.otf")), destination));
    QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes = ReadWholeFile(destination);
    const QByteArray gpos = LayoutTableOf(destination, SfntTag::GPOS);
    const QString source = FixturePath(QStringLiteral("keep-cjk.otf"));
    const auto sourceDoc = LoadFont(source);
    const uint16_t ku = sourceDoc->GetGlyphIndex(u'く', 0, CodeKind::Unicode, 0);
    ASSERT_FALSE(KernPairsOf(*sourceDoc, ku).empty());
    recorder().clear();
    AnswerDialog(destination, source, CodeKind::Unicode, QStringLiteral("3000"), QStringLiteral("30FF"));
    main().RunCommand(ID_START_BATCH_COPY);
    EXPECT_NE(ReadWholeFile(destination), bytes) << "the copy wrote the destination";

    ASSERT_EQ(recorder().messages().size(), 1u);
    const QString text = recorder().messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("読み解くとテーブルの大きさに見合わないほど大きくなるため（壊れているおそれがあります）")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("のカーニングとプロポーショナルメトリクスはコピーしませんでした（字形はコピーしました）")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("格納容量"))) << text.toStdString();
    const auto written = LoadFont(destination);
    EXPECT_TRUE(text.contains(written->GlyphLabel(ku))) << text.toStdString();
    EXPECT_EQ(LayoutTableOf(destination, SfntTag::GPOS), gpos);

    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(destination);
    const FreeTypeOutlineFace original = FreeTypeOutlineFace::FromFile(source);
    ASSERT_TRUE(copied.IsOpen() && original.IsOpen());
    std::vector<CGlyphPoint> landed, drawn;
    ASSERT_TRUE(original.Outline(ku, drawn));
    EXPECT_TRUE(copied.Outline(ku, landed));
    EXPECT_EQ(landed, drawn);
}

// The same copy into the kana font whose GPOS lists cannot be read (its
// LookupList offset past the table): the glyphs whose kerning and
// proportional metrics stayed out are named for that cause, never as over
// capacity, and GPOS is written as it was.
TEST_F(BatchCopyCommand, KerningIntoAFontWhoseGposListsAreLostStaysOutToldForThatCause)
{
    const QString destination = m_dir.filePath(QStringLiteral("lists-lost.otf"));
    QByteArray font = ReadWholeFile(FixturePath(QStringLiteral("keep-cjk.otf")));
    {
        SfntDirectory directory;
        ReadSfntOffsetTable(ByteReader(font), 0, directory);
        ReadSfntTableDirectory(ByteReader(font), 0, directory);
        const sfnt_TableDirectoryEntry* entry = FindSfntTable(directory, SfntTag::GPOS);
        ASSERT_TRUE(entry && entry->length < 0xFFF0);
        damaged_layout::PutU16(font, entry->offset + 8, 0xFFF0);
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(font) == font.size());
    }
    const QByteArray gpos = LayoutTableOf(destination, SfntTag::GPOS);
    const QString source = FixturePath(QStringLiteral("keep-cjk.otf"));
    recorder().clear();
    AnswerDialog(destination, source, CodeKind::Unicode, QStringLiteral("3000"), QStringLiteral("30FF"));
    main().RunCommand(ID_START_BATCH_COPY);
    EXPECT_NE(ReadWholeFile(destination), font) << "the copy wrote the destination";

    ASSERT_EQ(recorder().messages().size(), 1u);
    const QString text = recorder().messages()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("フォントのGPOSテーブルは、用字系・機能・ルックアップの一覧が壊れていて読めないため、")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("のカーニングとプロポーショナルメトリクスはコピーしませんでした（字形はコピーしました）")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("格納容量"))) << text.toStdString();
    EXPECT_EQ(LayoutTableOf(destination, SfntTag::GPOS), gpos);
}

// A pair crosses into the destination through what its second glyph means.
// M PLUS 1 (an installed Japanese font of its own glyph order) copied into
// a new Adobe-Japan1 font: A keeps its kerning before ; and <, not before
// the new font's glyphs of the same numbers (￣ and ∩). A kana font copied
// into identity.otf, which has き but not ア: か-き lands, and one message
// names the pair left out.
TEST_F(BatchCopyCommand, KerningCrossesByWhatItsGlyphsMean)
{
    const QString identity = m_dir.filePath(QStringLiteral("identity.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("identity.otf")), identity));
    QFile::setPermissions(identity, QFile::ReadOwner | QFile::WriteOwner);
    const QString katakanaSource = FixturePath(QStringLiteral("lookups-copy-katakana.otf"));
    const struct {
        const char* name;
        QString source;
        QString destination;
        QString code;
        QStringList pairs; // kerned on disk as in the source
        QString leftOut;   // the pair the message names, empty when none
    } cases[] = {
        {"M PLUS 1 into a new font", QStringLiteral("/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf"),
         m_dir.filePath(QStringLiteral("new.otf")), QStringLiteral("0041"), {QStringLiteral("A;"), QStringLiteral("A<")}, {}},
        {"a kana font into identity.otf", katakanaSource, identity, QStringLiteral("304B"), {QStringLiteral("かき")},
         QStringLiteral("ア")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder().clear();
        AnswerDialog(c.destination, c.source, CodeKind::Unicode, c.code, c.code);
        main().RunCommand(ID_START_BATCH_COPY);
        ASSERT_TRUE(QFileInfo::exists(c.destination));
        for (const QString& pair : c.pairs) {
            SCOPED_TRACE(pair.toStdString());
            EXPECT_NE(KernedBy(c.source, pair), 0);
            EXPECT_EQ(KernedBy(c.destination, pair), KernedBy(c.source, pair));
        }
        QStringList texts;
        for (const auto& message : recorder().messages())
            texts << message.text;
        if (c.leftOut.isEmpty()) {
            EXPECT_TRUE(texts.isEmpty()) << texts.join(u'\n').toStdString();
            continue;
        }
        const auto source = LoadFont(c.source);
        const auto written = LoadFont(c.destination);
        const QString named = QStringLiteral("%1 とコピー元の %2")
                                  .arg(written->GlyphLabel(written->GetGlyphIndex(u'か', 0, CodeKind::Unicode, 0)),
                                       source->GlyphLabel(source->GetGlyphIndex(c.leftOut.at(0).unicode(), 0,
                                                                                CodeKind::Unicode, 0)));
        ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("次の1組のカーニングペアは"))) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(named)) << texts[0].toStdString();
    }
}

// Adobe-Identity-0 is no character collection: each font numbers its CIDs
// its own way. か of an Identity font, kerned before き and く, copied to
// U+E000 of a gaiji font (Identity too, with neither character): both
// pairs are left out and named, none lands on the gaiji glyphs that share
// き's and く's CIDs.
TEST_F(BatchCopyCommand, BetweenIdentityFontsAPairsSecondGlyphGoesByItsCharacter)
{
    const QString source = FixturePath(QStringLiteral("kinds-identity.otf"));
    const QString destination = m_dir.filePath(QStringLiteral("gaiji.kvl"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("gaiji.kvl")), destination));
    QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner);
    ModalRunner<CFileCopyDlg>::Install([=](CFileCopyDlg& d) {
        d.m_strSourcePath = source;
        d.m_strDestinationPath = destination;
        d.m_nCodeKind = CodeKind::Unicode - 1;
        d.m_strFrom = d.m_strTo = QStringLiteral("304B");
        d.m_bSameCode = false;
        d.m_strFirstTarget = QStringLiteral("E000");
        return int(IDOK);
    });
    main().RunCommand(ID_START_BATCH_COPY);
    const auto written = LoadFont(destination);
    const uint16_t gaiji = written->GetGlyphIndex(0xE000, 0, CodeKind::Unicode, 0);
    ASSERT_NE(gaiji, 0xFFFF);
    EXPECT_TRUE(KernPairsOf(*written, gaiji).empty());
    const auto from = LoadFont(source);
    QStringList texts;
    for (const auto& message : recorder().messages())
        texts << message.text;
    ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("次の2組のカーニングペアは"))) << texts[0].toStdString();
    for (const char16_t second : {u'き', u'く'})
        EXPECT_TRUE(texts[0].contains(from->GlyphLabel(from->GetGlyphIndex(second, 0, CodeKind::Unicode, 0))))
            << texts[0].toStdString();
}

// By CID through the dialog, from an Adobe-Japan1 subset (あ is its glyph
// 3, CID 843) into a new font: あ lands at CID 843, and the new font's
// glyph 3 stays as its template has it; the code bar of the source names
// the same CID.
TEST_F(BatchCopyCommand, ByCidFromASubsetTheGlyphLandsAtItsCid)
{
    const QString source = FixturePath(QStringLiteral("kinds-aj1-subset.otf"));
    const QString destination = m_dir.filePath(QStringLiteral("by-cid.otf"));
    AnswerDialog(destination, source, CodeKind::Cid, QStringLiteral("843"), QStringLiteral("843"));
    main().RunCommand(ID_START_BATCH_COPY);
    ASSERT_TRUE(QFileInfo::exists(destination));
    EXPECT_TRUE(NothingShown());
    const FreeTypeOutlineFace copied = FreeTypeOutlineFace::FromFile(destination);
    const FreeTypeOutlineFace original = FreeTypeOutlineFace::FromFile(source);
    ASSERT_TRUE(copied.IsOpen() && original.IsOpen());
    ASSERT_EQ(original.GlyphOf(0x3042), 3);
    std::vector<CGlyphPoint> drawn, landed, third;
    ASSERT_TRUE(original.Outline(3, drawn));
    ASSERT_FALSE(drawn.empty());
    ASSERT_TRUE(copied.Outline(843, landed));
    EXPECT_EQ(landed, drawn);
    ASSERT_TRUE(copied.Outline(3, third));
    EXPECT_NE(third, drawn);
}

// The destination holds あ's palt and vpal in two of kana's lookups and
// latn adds its own; the source has no palt or vpal for あ. Copied, あ
// loses them whole: no script adjusts it, across or down, and い keeps its
// own.
TEST_F(BatchCopyCommand, ProportionalMetricsTheSourceLacksGoWholeFromTheDestination)
{
    const QString held = FixturePath(QStringLiteral("lookups-single-twice.otf"));
    const QString destination = m_dir.filePath(QStringLiteral("twice.otf"));
    ASSERT_TRUE(QFile::copy(held, destination));
    QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner);
    AnswerDialog(destination, FixturePath(QStringLiteral("lookups-copy-source.otf")), CodeKind::Unicode,
                 QStringLiteral("3042"), QStringLiteral("3042"));
    main().RunCommand(ID_START_BATCH_COPY);
    for (const char* script : {"--script=kana", "--script=latn"}) {
        for (const bool vertical : {false, true}) {
            SCOPED_TRACE(std::string(script) + (vertical ? " vpal" : " palt"));
            const QStringList on = ProportionalOptions(script, vertical, true);
            const QStringList off = ProportionalOptions(script, vertical, false);
            const auto copied = ShapePlaced(destination, QStringLiteral("あい"), on);
            ASSERT_EQ(copied.size(), 2u);
            EXPECT_EQ(copied[0], ShapePlaced(destination, QStringLiteral("あい"), off).at(0));
            EXPECT_EQ(copied[1], ShapePlaced(held, QStringLiteral("あい"), on).at(1));
        }
    }
}

// A destination whose GPOS holds a subtable that cannot be read: the copy
// writes か's kerning and leaves the damaged subtable out, and once the file
// is written it names what it left out, once, as a save does; whether the
// codes are a range, a code list or a character list.
TEST_F(BatchCopyCommand, KerningIntoADamagedGposNamesWhatTheWriteLeftOut)
{
    const QString codeList = m_dir.filePath(QStringLiteral("codes.csv"));
    const QString characterList = m_dir.filePath(QStringLiteral("characters.txt"));
    for (const auto& [path, text] : {std::pair{codeList, QStringLiteral("文字コード=Unicode\r\n304B,304B\r\n")},
                                     std::pair{characterList, QStringLiteral("か\r\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    for (const QString& codeFile : {QString(), codeList, characterList}) {
        SCOPED_TRACE(codeFile.isEmpty() ? std::string("range") : codeFile.toStdString());
        const QString destination = m_dir.filePath(QStringLiteral("damaged.otf"));
        QFile::remove(destination);
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("lookups-bad-coverage.otf")), destination));
        QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner);
        recorder().clear();
        AnswerDialog(destination, FixturePath(QStringLiteral("lookups-copy-source.otf")), CodeKind::Unicode,
                     QStringLiteral("304B"), QStringLiteral("304B"), codeFile);
        main().RunCommand(ID_START_BATCH_COPY);
        const auto written = LoadFont(destination);
        const uint16_t ka = written->GetGlyphIndex(u'か', 0, CodeKind::Unicode, 0);
        EXPECT_EQ(KernPairsOf(*written, ka).size(), 2u);
        QStringList texts;
        for (const auto& message : recorder().messages())
            texts << message.text;
        EXPECT_EQ(texts.filter(QStringLiteral("ルックアップ 1番のサブテーブル 0番")).size(), 1) << texts.join(u'\n').toStdString();
    }
}

TEST_F(BatchCopyCommand, OpenInstalledOpensTheChosenFileAsTheFont)
{
    const QString font = m_dir.filePath(QStringLiteral("installed.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("aj1-small.otf")), font));
    bool trueTypeOffered = true;
    auto previous = ModalRunner<CSelectInstalledDlg>::Install([&](CSelectInstalledDlg& d) {
        trueTypeOffered = d.m_bIncludeTrueType;
        d.m_strResult = font;
        return int(IDOK);
    });
    main().RunCommand(ID_FILE_OPEN_INSTALLED);
    ModalRunner<CSelectInstalledDlg>::Install(previous);
    settle();
    EXPECT_FALSE(trueTypeOffered);
    EXPECT_EQ(documentCount(0), 1);
    EXPECT_FALSE(main().ActionsFor(ID_FILE_OPEN_INSTALLED).isEmpty());
}

// The first face of a collection, without asking.
class FirstFaceWindows : public CAppDocumentWindows {
public:
    std::optional<uint32_t> ChooseCollectionFace(const SfntCollection&, const ByteReader&) override { return 0; }
};

TEST_F(BatchCopyCommand, TheProgressWindowShowsOverTheMainWindowDuringTheCjkCopy)
{
    FirstFaceWindows faces;
    CDocumentWindows* previous = InstallDocumentWindows(&faces);
    ModalRunner<CFileCopyDlg>::Install([this](CFileCopyDlg& d) {
        d.m_strSourcePath = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
        d.m_strDestinationPath = m_dir.filePath(QStringLiteral("noto.otf"));
        d.m_nCodeKind = CodeKind::Unicode - 1;
        d.m_strFrom = QStringLiteral("3000");
        d.m_strTo = QStringLiteral("9FFF");
        d.m_bSameCode = true;
        d.m_nFontType = 2;
        return int(IDOK);
    });
    QImage picture;
    QString code;
    int breaths = 0;
    auto* timer = new QTimer(&main());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        CDlgProgress* progress = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CDlgProgress*>(w); p && p->isVisible())
                progress = p;
        // Some way into the copy, so that the bar has moved.
        if (!progress || ++breaths < 40)
            return;
        timer->stop();
        code = progress->codeText()->text();
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            // No screen to photograph: the two windows drawn where they stand.
            picture = main().grab().toImage();
            QPainter painter(&picture);
            painter.drawPixmap(progress->frameGeometry().topLeft() - main().geometry().topLeft(), progress->grab());
        } else {
            picture = main().screen()->grabWindow(0).toImage();
        }
        const QByteArray shot = qgetenv("KIVREL_PROGRESS_SHOT");
        if (!shot.isEmpty())
            picture.save(QString::fromLocal8Bit(shot));
        QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    timer->start();
    main().RunCommand(ID_START_BATCH_COPY);
    InstallDocumentWindows(previous);
    EXPECT_FALSE(picture.isNull());
    bool ok = false;
    EXPECT_GT(code.toUInt(&ok, 16), 0x3000u) << code.toStdString();
    EXPECT_TRUE(ok);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("noto.otf"))));
}

// Alt+D names both "ディセント(&D)" and "コード(&D)". While the descent's field
// is off (the default: same metrics as the source), the first press reaches
// the code's field.
TEST_F(BatchCopyCommand, ALabelKeyPassesOverADisabledFieldToTheNextOneSharingIt)
{
    QString typed;
    bool focused = false;
    bool descentOff = false;
    bool focusedBefore = true;
    WhenShown<CFileCopyDlg>([&](CFileCopyDlg& dialog) {
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog, 30000)) {
            ADD_FAILURE() << "the dialog never became active";
            dialog.reject();
            return;
        }
        descentOff = !dialog.descentEdit()->isEnabled();
        focusedBefore = dialog.fromEdit()->hasFocus();
        QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
        focused = QTest::qWaitFor([&] { return dialog.fromEdit()->hasFocus(); }, 5000);
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClicks(focus, QStringLiteral("3042"));
        typed = dialog.fromEdit()->text();
        dialog.reject();
    });
    QAction* item = menuBarItem({QStringLiteral("ファイル(&F)"), QStringLiteral("一括コピー(&Y)...")});
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(descentOff);
    EXPECT_FALSE(focusedBefore);
    EXPECT_TRUE(focused);
    EXPECT_EQ(typed, QStringLiteral("3042"));
}

} // namespace

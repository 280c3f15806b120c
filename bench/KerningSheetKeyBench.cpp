// What one key typed into the kerning sheet costs, as the user types it: the
// sheet runs on the font (its per-character page, horizontal, unfiltered),
// the pair is typed into the character box, and each timed key goes into
// the first value box, with everything the sheet does for it (the question
// whether a save could still write the font's GPOS, the list, the preview
// drawn offscreen) until the events it queued are handled.
//
// Keys: the first digit of a pair the font does not hold ("_typed"), the
// same for a pair whose first glyph already kerns with others, its pairs
// then written anew ("_typed_beside"), a digit that retypes a held pair's
// value ("_retyped"). Between timed keys
// the box goes back to what it held, untimed. A key the font refuses shows
// its message, which is answered at once (not timed as the user's reading
// is not). The fonts are the project's hostile fixtures and the largest
// installed faces; a face that is missing skips. "refused" counts the keys
// refused.

#include "BenchApplication.h"
#include "BenchFonts.h"
#include "MadeLayoutFonts.h"
#include "common/LineEditPaste.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/MessageService.h"
#include "sheets/KerningSheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

enum class SheetKey { NewPairDigit, NewPairBesideHeld, RetypedDigit };

// Answers every message as the user's OK would, counting them.
class CountedAnswers : public MessageService {
public:
    int show(const MessageRequest&) override
    {
        ++shown;
        return IDOK;
    }
    int shown = 0;
};

std::unique_ptr<CKivrelDoc> OpenSheetFace(const QString& path)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    doc->m_LoadContext.automationFace = 0;
    if (!doc->LoadFontFile(path))
        return nullptr;
    return doc;
}

// A pair the font holds across, or, for a new pair, two glyphs the first of
// which holds no pair (else, and beside held pairs, the first entry's glyph
// and a second glyph it lacks).
std::optional<std::pair<uint16_t, uint16_t>> SheetPair(const CKivrelDoc& doc, SheetKey key)
{
    const std::vector<GPOS_kern>& kern = doc.m_kern;
    if (key == SheetKey::RetypedDigit) {
        for (const GPOS_kern& entry : kern) {
            for (const GPOS_kern2& pair : entry.pairs) {
                if (entry.first != 0 && pair.second != 0 && pair.value != 0)
                    return std::make_pair(entry.first, pair.second);
            }
        }
        return std::nullopt;
    }
    size_t at = 0;
    for (uint32_t glyph = 1; key == SheetKey::NewPairDigit && glyph < doc.m_maxp.numGlyphs; ++glyph) {
        while (at < kern.size() && kern[at].first < glyph)
            ++at;
        if (at == kern.size() || kern[at].first != glyph)
            return std::make_pair(uint16_t(glyph), uint16_t(glyph == 1 ? 2 : 1));
    }
    if (kern.empty())
        return std::nullopt;
    uint16_t second = 1;
    for (const GPOS_kern2& pair : kern.front().pairs) {
        if (pair.second == second)
            ++second;
    }
    if (second >= doc.m_maxp.numGlyphs)
        return std::nullopt;
    return std::make_pair(kern.front().first, second);
}

QLineEdit* VisibleEdit(QWidget* scope, int id)
{
    for (QLineEdit* edit : scope->findChildren<QLineEdit*>(QString::number(id)))
        if (edit->isVisible())
            return edit;
    return nullptr;
}

// Runs `action` in the sheet once it is shown modal, then cancels it.
void RunSheet(CKivrelDoc& doc, uint16_t glyph, const std::function<void(QWidget*)>& action)
{
    CKerningSheet sheet(QStringLiteral("カーニング"));
    sheet.m_charPage.SetDocument(&doc);
    sheet.m_charPage.SetCurrentGlyph(glyph);
    sheet.m_groupPage.SetDocument(&doc);
    if (doc.m_FontKind == 1) {
        sheet.m_charPage.SetHorizontalOnly(1);
        sheet.m_groupPage.SetHorizontalOnly(1);
    }
    std::function<void()> poll;
    poll = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            QTimer::singleShot(5, &sheet, poll);
            return;
        }
        action(modal);
        sheet.reject();
    };
    QTimer::singleShot(0, &sheet, poll);
    sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
}

void BM_KerningSheetKey(benchmark::State& state, const QString& path, SheetKey key)
{
    EnsureBenchApplication();
    const std::unique_ptr<CKivrelDoc> doc = OpenSheetFace(path);
    if (!doc) {
        state.SkipWithError("the face is not installed or does not open");
        return;
    }
    const std::optional<std::pair<uint16_t, uint16_t>> pair = SheetPair(*doc, key);
    if (!pair) {
        state.SkipWithError("the face holds no kerning pair to retype or to add beside");
        return;
    }
    QTemporaryDir profile;
    AppFolders::setUserRootOverride(profile.path());
    CountedAnswers answers;
    MessageService* const before = MessageService::install(&answers);
    int refused = 0;
    RunSheet(*doc, pair->first, [&](QWidget* sheet) {
        QLineEdit* characters = VisibleEdit(sheet, 1385);
        if (!characters) {
            state.SkipWithError("the character box is not shown");
            return;
        }
        PasteInto(characters, QStringLiteral("@%1;@%2;").arg(pair->first).arg(pair->second));
        QLineEdit* value = VisibleEdit(sheet, 1372);
        if (!value) {
            state.SkipWithError("the value box is not shown");
            return;
        }
        const QString held = value->text();
        QCoreApplication::processEvents();
        for (auto _ : state) {
            value->setFocus();
            value->end(false);
            const int shownBefore = answers.shown;
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(value, key == SheetKey::RetypedDigit ? Qt::Key_1 : Qt::Key_7);
            QCoreApplication::processEvents();
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            refused += answers.shown != shownBefore ? 1 : 0;
            PasteInto(value, held);
            QCoreApplication::processEvents();
        }
    });
    MessageService::install(before);
    AppFolders::setUserRootOverride(QString());
    state.counters["refused"] = refused;
}

QString SheetFixture(const char* name)
{
    return QStringLiteral(KIVREL_FIXTURE_DIR "/") + QString::fromLatin1(name);
}

#define KIVREL_SHEET_KEY_BENCH(name, path)                                                                    \
    BENCHMARK_CAPTURE(BM_KerningSheetKey, name##_typed, path, SheetKey::NewPairDigit)                           \
        ->UseManualTime()                                                                                     \
        ->Unit(benchmark::kMillisecond);                                                                      \
    BENCHMARK_CAPTURE(BM_KerningSheetKey, name##_typed_beside, path, SheetKey::NewPairBesideHeld)               \
        ->UseManualTime()                                                                                     \
        ->Unit(benchmark::kMillisecond);                                                                      \
    BENCHMARK_CAPTURE(BM_KerningSheetKey, name##_retyped, path, SheetKey::RetypedDigit)                         \
        ->UseManualTime()                                                                                     \
        ->Unit(benchmark::kMillisecond);

// The hostile tables of MadeLayoutFonts.h, made when first asked for: a new
// pair's first digit, the first key a user types into such a font.
void BM_KerningSheetKeyMade(benchmark::State& state, const char* name)
{
    BM_KerningSheetKey(state, MadeLayoutFont(name), SheetKey::NewPairDigit);
}

BENCHMARK_CAPTURE(BM_KerningSheetKeyMade, palt_shared_coverage_typed, "palt-shared-coverage.otf")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KerningSheetKeyMade, palt_shared_coverage_lookups_typed, "palt-shared-coverage-lookups.otf")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KerningSheetKeyMade, kern_overlapping_classes_typed, "kern-overlapping-classes.otf")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

KIVREL_SHEET_KEY_BENCH(keep_lookups_brim, SheetFixture("keep-lookups-brim.otf"))
KIVREL_SHEET_KEY_BENCH(keep_split_brim, SheetFixture("keep-split-brim.otf"))
KIVREL_SHEET_KEY_BENCH(gpos_pair_set_per_first, SheetFixture("gpos-pair-set-per-first.otf"))
KIVREL_SHEET_KEY_BENCH(gpos_million_pairs, SheetFixture("gpos-million-pairs.otf"))
KIVREL_SHEET_KEY_BENCH(gpos_shared_set, SheetFixture("gpos-shared-set.otf"))
KIVREL_SHEET_KEY_BENCH(gpos_many_shared, SheetFixture("gpos-many-shared.otf"))
KIVREL_SHEET_KEY_BENCH(gpos_many_distinct, SheetFixture("gpos-many-distinct.otf"))
KIVREL_SHEET_KEY_BENCH(gpos_lookups_sharing, SheetFixture("gpos-lookups-sharing.otf"))
KIVREL_SHEET_KEY_BENCH(keep_many_systems, SheetFixture("keep-many-systems.otf"))
KIVREL_SHEET_KEY_BENCH(noto_sans_cjk, QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"))
KIVREL_SHEET_KEY_BENCH(noto_serif_cjk, QStringLiteral("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"))
KIVREL_SHEET_KEY_BENCH(mplus2_black, QStringLiteral("/usr/share/fonts/opentype/mplus/Mplus2-Black.otf"))
KIVREL_SHEET_KEY_BENCH(haranoaji_mincho, BenchHaranoAjiPath())

} // namespace

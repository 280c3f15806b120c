// The document's commands that act on the active view rather than on the
// font: zoom menu, presets and slider, guide-line files and the character
// history drop-downs.

#include "RetouchViewStub.h"

#include "common/FileSizeLimit.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "model/ZoomSteps.h"
#include "platform/CmdTarget.h"
#include "platform/CodeConversion.h"
#include "platform/FilePrompt.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Joins the menu into one comparable line; the item with id 0 is the separator and shows as "-".
QStringList MenuTexts(int em)
{
    QStringList texts;
    for (const auto& [id, text] : ZoomMenuItems(em))
        texts << (id == 0 ? QStringLiteral("-") : text);
    return texts;
}

TEST(ZoomMenu, ListsThePercentagesOfTheStepsForTheEm)
{
    EXPECT_EQ(MenuTexts(1000).join(' '),
              "12% 25% 33% 50% 66% 75% 100% 150% 200% 250% 300% 400% 500% 1000% 2000% - ウィンドウに合わせる");
    // Each expected figure is the 1000-unit one times 1000/2048, cut to a whole percent: 100 gives
    // 48.8 and shows as 48, 2000 gives 976.6 and shows as 976. The step stays the same and only
    // its label follows the em.
    EXPECT_EQ(MenuTexts(2048).join(' '),
              "5% 12% 16% 24% 32% 36% 48% 73% 97% 122% 146% 195% 244% 488% 976% - ウィンドウに合わせる");
    const auto items = ZoomMenuItems(1000);
    EXPECT_EQ(items.front().first, 33139u);
    // Fifteen presets take consecutive ids, 33139 to 33153, so index 14 is the last of them. The
    // separator and the fit-to-window item follow, which is why the last id breaks the run.
    EXPECT_EQ(items[14].first, 33153u);
    EXPECT_EQ(items.back().first, 32795u);
}

class ViewCommands : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_doc = std::make_unique<CKivrelDoc>();
        m_doc->AllocateGlyphRecords(2);
        // The percentages expected below hold at 1000 units per em; another em would give the same
        // steps other figures.
        m_doc->m_head.unitsPerEm = 1000;
    }
    std::unique_ptr<CKivrelDoc> m_doc;
    RetouchViewStub m_view{1};
};

TEST_F(ViewCommands, SliderPositionsGiveTheStepPercentages)
{
    struct Case {
        int position, percent;
    };
    // Neighbouring steps lie ten positions apart, and positions between them are interpolated.
    // Position 60 is the seventh step, 100 %, and 70 would be 150 %, so 65 gives 125. Position 140
    // is the last step, and anything beyond it stays at 2000.
    for (const Case& c : {Case{65, 125}, Case{0, 12}, Case{60, 100}, Case{140, 2000}, Case{150, 2000}}) {
        m_doc->OnZoomSlider(m_view, c.position, true);
        EXPECT_EQ(m_view.zooms.back(), c.percent) << c.position;
    }
}

TEST_F(ViewCommands, ASliderDragEntersTheHistoryOnceAtTheRelease)
{
    // From 100 % through 200 % to 400 %, the handle held until the end.
    m_doc->OnZoomSlider(m_view, 80, false);
    m_doc->OnZoomSlider(m_view, 100, false);
    m_doc->OnZoomSlider(m_view, 110, false);
    EXPECT_TRUE(m_view.history.empty());
    // The first move of the drag keeps the scale the view had before it, and the later moves leave
    // that value alone.
    EXPECT_DOUBLE_EQ(m_view.dragStart, 1.0);
    m_doc->OnZoomSlider(m_view, 110, true);
    // The release applies its position too, although the handle has not moved since the last call,
    // so 400 appears twice.
    EXPECT_EQ(m_view.zooms, (std::vector<int>{200, 300, 400, 400}));
    // The history receives the scale from before the drag, 1.0, and none of the scales passed on
    // the way. Zero in dragStart then means that no drag is under way, so the next drag records
    // its own start.
    EXPECT_EQ(m_view.history, std::vector<double>{1.0});
    EXPECT_EQ(m_view.dragStart, 0.0);
}

TEST_F(ViewCommands, PresetsSetTheirStepAndCheckTheCurrentScale)
{
    m_doc->OnZoomPreset(m_view, 33145); // step 400: 100 % at 1000 units
    EXPECT_EQ(m_view.zooms.back(), 100);
    // The check mark is worked out from the view's current scale, so after the 100 % preset
    // exactly one of the fifteen ids may carry it.
    for (unsigned id = 33139; id <= 33153; ++id) {
        CCmdUI cmdUI(id);
        m_doc->OnUpdateZoomPreset(m_view, &cmdUI);
        EXPECT_EQ(cmdUI.check(), id == 33145 ? 1 : 0) << id;
    }
    // The id just past the last preset is ignored: the list of zooms still holds the single entry
    // from above.
    m_doc->OnZoomPreset(m_view, 33154);
    EXPECT_EQ(m_view.zooms.size(), 1u);
}

// Replaces the modal file prompt with a scripted one and gives the view two vertical lines and one
// locked horizontal line, so that a save has positions, an angle and a lock to carry.
class GuideLineCommands : public ViewCommands {
protected:
    void SetUp() override
    {
        ViewCommands::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_view.guides.vertical = {CGuideLine(120, 0.0), CGuideLine(-40, 12.5)};
        m_view.guides.horizontal = {CGuideLine(880, 0.0)};
        m_view.guides.horizontal.front().locked = true;
        // The runner captures this fixture, so the one it replaces is kept and put back in
        // TearDown, before the fixture is destroyed.
        m_previous = ModalRunner<CFilePrompt>::Install([this](CFilePrompt& prompt) {
            // Recorded before the answer is looked at, so a cancelled prompt counts as well.
            prompts.push_back(prompt.kind);
            if (answer.isEmpty())
                return int(IDCANCEL);
            prompt.chosenPath = answer;
            return int(IDOK);
        });
    }
    void TearDown() override { ModalRunner<CFilePrompt>::Install(m_previous); }
    QString PathOf(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    ModalRunner<CFilePrompt>::Runner m_previous;
    // The path the prompt returns as chosen; while it is empty the prompt is cancelled.
    QString answer;
    std::vector<CFilePrompt::Kind> prompts;
};

TEST_F(GuideLineCommands, SavedGuideLinesLoadIntoAnotherViewUnchanged)
{
    answer = PathOf("lines.guide");
    m_doc->OnSaveGuideLines(m_view);
    RetouchViewStub other(1);
    // A line that the file does not hold: loading has to replace the lists, and appending to them
    // would leave this one behind.
    other.guides.vertical = {CGuideLine(5, 0.0)};
    m_doc->OnLoadGuideLines(other);
    EXPECT_EQ(other.guides.vertical, m_view.guides.vertical);
    EXPECT_EQ(other.guides.horizontal, m_view.guides.horizontal);
    EXPECT_EQ(other.refreshes, 1);
    EXPECT_EQ(prompts, (std::vector{CFilePrompt::Kind::Save, CFilePrompt::Kind::Open}));
    EXPECT_TRUE(NothingShown());
    // Guide lines are kept by the view, so neither saving nor loading them marks the font as
    // changed.
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(GuideLineCommands, AFileThatIsNoGuideFileIsReportedAndChangesNothing)
{
    answer = PathOf("other.guide");
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("This is not a guide-line file at all, only some text.");
    file.close();
    const GuideLineLists before = m_view.guides;
    m_doc->OnLoadGuideLines(m_view);
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_FALSE(recorder().last().text.isEmpty());
    // Cleared so that the count after the second load covers the missing file alone.
    recorder().clear();
    EXPECT_EQ(m_view.guides.vertical, before.vertical);
    EXPECT_EQ(m_view.guides.horizontal, before.horizontal);
    // No refresh shows that the load gave up before it touched the view.
    EXPECT_EQ(m_view.refreshes, 0);

    // A missing file gets the file-open error box.
    answer = PathOf("missing.guide");
    m_doc->OnLoadGuideLines(m_view);
    EXPECT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(m_view.guides.vertical, before.vertical);
}

TEST_F(GuideLineCommands, AFailedWriteLeavesTheOldFileAsItWas)
{
    answer = PathOf("lines.guide");
    m_doc->OnSaveGuideLines(m_view);
    QFile saved(answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();

    // The 500 extra lines make the new file far longer than the old one, so the write is sure to
    // run into the limit set below.
    for (int i = 0; i < 500; ++i)
        m_view.guides.vertical.emplace_back(int16_t(i), 0.0);
    {
        // The disk fills up part of the way through the new file.
        FileSizeLimit limit(rlim_t(before.size()) + 16);
        m_doc->OnSaveGuideLines(m_view);
    }
    EXPECT_EQ(recorder().messages().size(), 1u);
    recorder().clear();
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    // The old file must also be the only one in the folder: a partly written temporary file left
    // beside it would show up here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("lines.guide")});
}

TEST_F(GuideLineCommands, CancellingThePromptDoesNothing)
{
    // The answer is still empty, so both prompts return IDCANCEL.
    m_doc->OnSaveGuideLines(m_view);
    m_doc->OnLoadGuideLines(m_view);
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    EXPECT_TRUE(NothingShown());
}

TEST_F(GuideLineCommands, SavingTheDefaultWithoutGuideLinesDeletesIt)
{
    // The Data folder does not exist yet, so the first save has to create it as well as the file.
    m_view.defaultGuidePath = m_dir.filePath(QStringLiteral("Data/補助線初期値データ.guide"));
    m_doc->OnSaveGuideLinesAsDefault(&m_view);
    ASSERT_TRUE(QFile::exists(m_view.defaultGuidePath));
    EXPECT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().text,
              "現在の補助線を初期値として保存します。補助線がない場合、初期値はクリアされます。");
    recorder().clear();

    // Cancel keeps the file.
    m_view.guides = {};
    // One answer is scripted, for the next call only. The call after it gets the recorder's own
    // default answer, which confirmed the first save too.
    recorder().scriptAnswers({IDCANCEL});
    m_doc->OnSaveGuideLinesAsDefault(&m_view);
    EXPECT_TRUE(QFile::exists(m_view.defaultGuidePath));
    // With both lists empty, a confirmed save removes the default file and does not write an empty
    // one.
    m_doc->OnSaveGuideLinesAsDefault(&m_view);
    EXPECT_FALSE(QFile::exists(m_view.defaultGuidePath));
}

TEST_F(GuideLineCommands, DeleteAllAsksFirstAndLeavesTheDocumentUnmodified)
{
    recorder().scriptAnswers({IDNO});
    m_doc->OnDeleteAllGuideLines(m_view);
    EXPECT_FALSE(m_view.guides.empty());
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().text, "すべての補助線を削除します。\nよろしいですか？");
    recorder().scriptAnswers({IDYES});
    m_doc->OnDeleteAllGuideLines(m_view);
    EXPECT_TRUE(m_view.guides.empty());
    // One refresh after two calls: the refused one did not redraw the view.
    EXPECT_EQ(m_view.refreshes, 1);
    EXPECT_FALSE(m_doc->IsModified());
    // Deleting the lines leaves no undo step on the glyph either.
    EXPECT_FALSE(m_doc->CanUndoGlyph(1));
}

TEST(CharHistoryEntry, ReadsKindCodeSelectorAndVerticalFlag)
{
    // NoEntry is text with the wrong number of fields and gives no value at all. Unreadable has
    // the right number of fields, but one cannot be read; the result then exists with readable
    // false and its other members zero.
    enum Shape { NoEntry, Unreadable, Entry };
    struct Case {
        const char* text;
        // Selects the two-field form, kind and code. Otherwise there are three fields, the last
        // being the vertical flag. Codes are hexadecimal, and in the three-field form a selector
        // may follow the code after a space.
        bool gaiji;
        Shape shape;
        int kind;
        uint32_t code, selector;
        int vertical;
    };
    const Case cases[] = {
        {"3,3001,1", false, Entry, 3, 0x3001, 0, 1},
        {"3, 845B E0101 ,0", false, Entry, 3, 0x845B, 0xE0101, 0},
        {"4,0,0", false, Entry, 4, 0, 0, 0},
        {"1,889F", true, Entry, 1, 0x889F, 0, 0},
        {"3,3001", false, NoEntry, 0, 0, 0, 0},
        {"3,3001,1,2", false, NoEntry, 0, 0, 0, 0},
        {"1,889F,0", true, NoEntry, 0, 0, 0, 0},
        {"", false, NoEntry, 0, 0, 0, 0},
        // The fields are there, but they name no character.
        {"3,zz,0", false, Unreadable, 0, 0, 0, 0},
        {"x,3001,0", false, Unreadable, 0, 0, 0, 0},
        {"3,3001,y", false, Unreadable, 0, 0, 0, 0},
        {"3,,0", false, Unreadable, 0, 0, 0, 0},
        {"3,845B E0101 E0102,0", false, Unreadable, 0, 0, 0, 0},
        {"1,889F E0100", true, Unreadable, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<CharHistoryEntry> entry = ParseCharHistoryEntry(QString::fromUtf8(c.text), c.gaiji);
        // Stops the test on a mismatch, because the checks below read through the optional.
        ASSERT_EQ(entry.has_value(), c.shape != NoEntry) << c.text;
        if (!entry)
            continue;
        EXPECT_EQ(entry->readable, c.shape == Entry) << c.text;
        // For an unreadable entry this expects zero even where the kind itself could be read, as
        // in "3,zz,0".
        EXPECT_EQ(entry->kind, c.kind) << c.text;
        EXPECT_EQ(entry->code, c.code) << c.text;
        EXPECT_EQ(entry->selector, c.selector) << c.text;
        EXPECT_EQ(entry->vertical, c.vertical) << c.text;
    }
}

class HistoryChars : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_doc = std::make_unique<CKivrelDoc>();
        m_doc->m_LoadContext.byAutomation = true;
        ASSERT_TRUE(m_doc->LoadFontFile(FixturePath(QStringLiteral("aj1-small.otf"))));
        // Drops whatever the load reported, so that the tests see only the messages of the history
        // command.
        recorder().clear();
    }
    // Picks entry 0 of the same-window drop-down holding `text`.
    void Pick(const char* text)
    {
        // Command 32989 reads this setting as entry 0, and the ids after it stand for the
        // following entries.
        WriteSettingString(QStringLiteral("SelectOtherChar_Unicode"), QStringLiteral("CodeListHistry0"),
                           QString::fromUtf8(text));
        // Set back before every pick, so that a glyph shown by an earlier case cannot pass for the
        // result of this one.
        m_doc->m_CurrentGlyph = 1;
        m_doc->OnSelectHistoryChar(32989);
    }
    std::unique_ptr<CKivrelDoc> m_doc;
};

TEST_F(HistoryChars, EntriesShowTheirGlyphOrSayItIsInvalid)
{
    struct Case {
        const char* entry;
        int glyph; // -1: the invalid-character message
    };
    // The pair 845B E0101 has a glyph in horizontal writing and none with the vertical flag, so
    // the flag alone makes the third entry invalid. Entries with unreadable fields get the same
    // message as characters the font lacks.
    const Case cases[] = {
        {"3,3001,1", 7887},
        {"3,845B E0101,0", 7652},
        {"3,845B E0101,1", -1},
        {"4,0,0", -1},
        {"4,99999,0", -1},
        {"3,FFFD0,0", -1},
        {"3,zz,0", -1},
        {"x,3001,0", -1},
    };
    for (const Case& c : cases) {
        Pick(c.entry);
        if (c.glyph < 0) {
            EXPECT_TRUE(ShownOnce(0, QStringLiteral("選択された文字は無効です。"))) << c.entry;
            EXPECT_EQ(m_doc->m_CurrentGlyph, 1) << c.entry;
        } else {
            EXPECT_TRUE(NothingShown()) << c.entry;
            EXPECT_EQ(m_doc->m_CurrentGlyph, c.glyph) << c.entry;
        }
    }
}

TEST_F(HistoryChars, AMalformedOrMissingEntryShowsNothing)
{
    // Text with the wrong number of fields counts as no entry and is passed over silently, unlike
    // an entry with unreadable fields, which brings up the message.
    for (const char* entry : {"3,3001", "3,3001,0,1", ""}) {
        Pick(entry);
        EXPECT_TRUE(NothingShown()) << entry;
        EXPECT_EQ(m_doc->m_CurrentGlyph, 1) << entry;
    }
    m_doc->OnSelectHistoryChar(32990); // entry 1 was never written
    EXPECT_TRUE(NothingShown());
}

TEST_F(HistoryChars, AGlyphIdIsValidInType1ModeEvenWhenZero)
{
    CharHistoryEntry entry{CodeKind::Cid, 0, 0, 0};
    GlyphShowRequest request;
    // The same entry is resolved twice and only the mode differs, so the mode alone decides
    // whether glyph 0 is accepted.
    EXPECT_FALSE(m_doc->ResolveHistoryChar(entry, request));
    m_doc->m_bType1Mode = true;
    EXPECT_TRUE(m_doc->ResolveHistoryChar(entry, request));
    EXPECT_EQ(request.wGlyph, 0);
}

} // namespace

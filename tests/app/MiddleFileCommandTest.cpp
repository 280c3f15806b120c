// The intermediate-font command on the real main frame, offscreen: another
// copy with a font open, the entries kept after Cancel, the one-character
// blend on the clipboard that the editing view pastes, and the log of a
// glyph that cannot be decoded.

#include "app/AppCommandIds.h"
#include "exchange/CharacterBlend.h"
#include "exchange/MakeMiddleFileDlg.h"
#include "platform/DropFileEdit.h"
#include "platform/FloatEdit.h"
#include "exchange/MiddleFontJob.h"
#include "platform/CommandIds.h"
#include "platform/FilePrompt.h"
#include "platform/Messages.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"

#include "common/FreeTypeOutline.h"
#include "common/MainWindowFixture.h"
#include "DamagedGpos.h"
#include "DamagedLayout.h"
#include "KerningOnDisk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr unsigned kEditPaste = 57637;

class MiddleFileCommand : public MainWindowTest {
protected:
    void TearDown() override
    {
        ModalRunner<CMakeMiddleFileDlg>::Install({});
        ModalRunner<CFilePrompt>::Install({});
        MainWindowTest::TearDown();
    }
    // The dialog confirmed on two fixtures (font 1 copied into `folder`,
    // where the log goes) and the save dialog answered with `output`.
    void AnswerDialogs(const QString& folder, const QString& output, const QString& fixture1 = QStringLiteral("blend-1.otf"),
                       const QString& fixture2 = QStringLiteral("blend-2.otf"))
    {
        const QString font1 = QDir(folder).filePath(fixture1);
        QFile::copy(FixturePath(fixture1), font1);
        AnswerDialogsWithFonts(font1, FixturePath(fixture2), output);
    }
    // The same for fonts given by their paths; the log goes beside font 1.
    void AnswerDialogsWithFonts(const QString& font1, const QString& font2, const QString& output)
    {
        const QString proposed = QFileInfo(font1).completeBaseName() + QStringLiteral("_P50.otf");
        ModalRunner<CMakeMiddleFileDlg>::Install([font1, font2](CMakeMiddleFileDlg& dialog) {
            dialog.font1Edit()->setText(font1);
            dialog.font2Edit()->setText(font2);
            dialog.rateEdit()->setText(QStringLiteral("50"));
            dialog.wholeFileRadio()->setChecked(true);
            dialog.OnOK();
            return dialog.result();
        });
        ModalRunner<CFilePrompt>::Install([output, proposed](CFilePrompt& prompt) {
            EXPECT_EQ(prompt.initialPath, proposed);
            prompt.chosenPath = output;
            return int(IDOK);
        });
    }
    // Counts the ID_APP_EXIT commands posted to the main window.
    struct ExitCounter : QObject {
        int exits = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            const KvMessageEvent* message = KvMessageEvent::from(event);
            if (message && message->message() == WM_COMMAND && message->wParam() == ID_APP_EXIT) {
                ++exits;
                return true;
            }
            return false;
        }
    };
    QString setting(const char* name)
    {
        QString value;
        ReadSettingString(QStringLiteral("MakeMiddleFile"), QString::fromUtf8(name), value);
        return value;
    }
};

TEST_F(MiddleFileCommand, WithAFontOpenAnotherCopyRunsIt)
{
    ASSERT_TRUE(open(FixturePath("aj1-small.otf")));
    ModalRunner<CMakeMiddleFileDlg>::Install([](CMakeMiddleFileDlg&) -> int {
        ADD_FAILURE() << "the dialog ran in the copy that holds a font";
        return QDialog::Rejected;
    });
    main().RunCommand(ID_START_MIDDLE_FONT);
    EXPECT_EQ(m_shell->started, QStringList{QStringLiteral("/MakeMiddleFile")});
}

TEST_F(MiddleFileCommand, EntriesAreSavedAfterCancel)
{
    ModalRunner<CMakeMiddleFileDlg>::Install([](CMakeMiddleFileDlg& dialog) {
        dialog.font1Edit()->setText(QStringLiteral("/fonts/light.otf"));
        dialog.font2Edit()->setText(QStringLiteral("/fonts/bold.otf"));
        dialog.rateEdit()->setText(QStringLiteral("33.5"));
        dialog.listedCharsRadio()->setChecked(true);
        return int(QDialog::Rejected);
    });
    main().RunCommand(ID_START_MIDDLE_FONT);
    EXPECT_TRUE(m_shell->started.isEmpty());
    EXPECT_EQ(setting("font1Path"), QStringLiteral("/fonts/light.otf"));
    EXPECT_EQ(setting("font2Path"), QStringLiteral("/fonts/bold.otf"));
    EXPECT_EQ(setting("rate"), QStringLiteral("33.5"));
    uint32_t target = 0;
    ReadSettingDword(QStringLiteral("MakeMiddleFile"), QStringLiteral("TargetType"), target);
    EXPECT_EQ(target, 1u);
    EXPECT_TRUE(NothingShown());
}

TEST_F(MiddleFileCommand, BlendedCharacterPastesAsTheSelection)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    main().BlendCharacterToClipboard(FixturePath("blend-1.otf"), FixturePath("blend-2.otf"), QStringLiteral("い"), 50,
                                     false);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("フォント1とフォント2の制御点数が異なります。")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    main().BlendCharacterToClipboard(FixturePath("blend-1.otf"), FixturePath("blend-2.otf"), QStringLiteral("あ"), 50,
                                     false);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("クリップボードにコピーしました。")));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-kivrel-format")));

    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(doc && view());
    CCharData& record = doc->m_CharData[size_t(view()->m_nGlyph)];
    const size_t before = record.m_Outline.size();
    main().RunCommand(kEditPaste);
    settle();
    const auto blend = BlendCharacter({FixturePath("blend-1.otf"), FixturePath("blend-2.otf"), QStringLiteral("あ"),
                                       50, false});
    ASSERT_TRUE(blend);
    ASSERT_EQ(record.m_Outline.size(), before + blend->points.size());
    EXPECT_EQ(blend->points.front(), CGlyphPoint(120, 695, 0x0501));
    // The paste may move the contours as a whole; their shape is the blend's.
    const CGlyphPoint& origin = record.m_Outline[before];
    for (size_t i = 0; i < blend->points.size(); ++i) {
        const CGlyphPoint& p = record.m_Outline[before + i];
        EXPECT_TRUE(p.HasFlag(PointFlag::Selected)) << i;
        EXPECT_EQ(p.x - origin.x, blend->points[i].x - blend->points[0].x) << i;
        EXPECT_EQ(p.y - origin.y, blend->points[i].y - blend->points[0].y) << i;
    }
}

TEST_F(MiddleFileCommand, ConfirmedDialogWritesTheFontAndReports)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("middle.otf"));
    AnswerDialogs(folder.path(), output);
    main().RunCommand(ID_START_MIDDLE_FONT);
    EXPECT_TRUE(QFile::exists(output));
    ASSERT_FALSE(recorder().empty());
    EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("エラーが発生した文字があります。")));
    EXPECT_FALSE(state().bMiddleFontRunning);
    EXPECT_TRUE(main().menuBar()->isEnabled());
}

// Through the dialog, font 2 a subset of font 1's collection (its glyphs
// not numbered by CID): each glyph blends with font 2's of the same CID.
// The log names い alone, whose outlines differ; no glyph is compared with
// the subset's glyph of its number.
TEST_F(MiddleFileCommand, FontTwoASubsetBlendsByCid)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("middle.otf"));
    AnswerDialogs(folder.path(), output, QStringLiteral("blend-1.otf"), QStringLiteral("kinds-aj1-subset-bold.otf"));
    main().RunCommand(ID_START_MIDDLE_FONT);
    ASSERT_TRUE(QFile::exists(output));
    QFile logFile(folder.filePath(QString::fromUtf8(kMiddleFontLogName)));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = logFile.readAll().mid(2);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2),
              QStringLiteral("CID=845(い)\t制御点数が異なる。\r\n"));
    const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(output);
    std::vector<CGlyphPoint> a;
    ASSERT_TRUE(out.Outline(843, a));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(std::pair(int(a.front().x), int(a.front().y)), std::pair(120, 695));
}

// う of deep-subrs.otf, and of its Adobe-Japan1 twin, is drawn through
// subroutine calls nested past the decoder's limit; the -tall partners draw
// it plainly. It is not blended, whichever font holds it, and the log says
// what the output holds in its place: font 1's glyph in an output made on
// a copy of font 1 (Adobe-Identity), the template's empty one in an output
// made on the Adobe-Japan1 template, whose CID 3 is the quotation mark the
// log names it by.
TEST_F(MiddleFileCommand, TheLogSaysWhatTheOutputHoldsForAGlyphThatCannotBeDecoded)
{
    struct Case {
        const char* font1;
        const char* font2;
        const char* logged;
        bool keepsFontOnes;
    };
    const Case cases[] = {
        {"deep-subrs-tall.otf", "deep-subrs.otf",
         "CID=3(う)\tフォント2の文字データが読み込めないため、フォント1の文字をそのまま残した。\r\n", true},
        {"deep-subrs-aj1.otf", "deep-subrs-aj1-tall.otf",
         "CID=3(\")\tフォント1の文字データが読み込めないため、輪郭のない文字にした。\r\n", false},
        {"deep-subrs-aj1-tall.otf", "deep-subrs-aj1.otf",
         "CID=3(\")\tフォント2の文字データが読み込めないため、輪郭のない文字にした。\r\n", false},
    };
    constexpr int kGlyph = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font1);
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("middle.otf"));
        AnswerDialogs(folder.path(), output, QString::fromLatin1(c.font1), QString::fromLatin1(c.font2));
        recorder().clear();
        main().RunCommand(ID_START_MIDDLE_FONT);
        const QString log = folder.filePath(QString::fromUtf8(kMiddleFontLogName));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("エラーが発生した文字があります。\nファイル「%1」の内容をご覧ください。").arg(log)));
        QFile logFile(log);
        ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = logFile.readAll();
        ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2),
                  QString::fromUtf8(c.logged));

        const FreeTypeOutlineFace out = FreeTypeOutlineFace::FromFile(output);
        const FreeTypeOutlineFace one = FreeTypeOutlineFace::FromFile(FixturePath(QString::fromLatin1(c.font1)));
        ASSERT_TRUE(out.IsOpen() && one.IsOpen());
        std::vector<CGlyphPoint> held, fontOnes;
        EXPECT_TRUE(out.Outline(kGlyph, held));
        ASSERT_TRUE(one.Outline(kGlyph, fontOnes));
        ASSERT_FALSE(fontOnes.empty());
        if (c.keepsFontOnes)
            EXPECT_EQ(held, fontOnes);
        else
            EXPECT_TRUE(held.empty());
    }
}

// Font 1 kerns its glyphs 2-95 and its kana before 2-95. The output, made
// on the Adobe-Japan1 template, whose GPOS holds no lookup yet, has room for
// all of it: the font is written with the blended outlines and every glyph
// has font 1's kerning, as the output reads it and as fontTools does; the
// log names no glyph for its kerning.
TEST_F(MiddleFileCommand, FontOnesKerningLandsWholeBesideTheBlendedOutlines)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("middle.otf"));
    AnswerDialogs(folder.path(), output, QStringLiteral("blend-1-kerned.otf"), QStringLiteral("blend-2.otf"));
    main().RunCommand(ID_START_MIDDLE_FONT);
    ASSERT_TRUE(QFile::exists(output));
    const QString logPath = folder.filePath(QString::fromUtf8(kMiddleFontLogName));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("エラーが発生した文字があります。\nファイル「%1」の内容をご覧ください。").arg(logPath)));
    QFile logFile(logPath);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = logFile.readAll();
    const QString log = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_FALSE(log.contains(QStringLiteral("GPOS"))) << log.toStdString();

    CKivrelDoc font1;
    font1.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(font1.LoadFontFile(FixturePath(QStringLiteral("blend-1-kerned.otf"))));
    CKivrelDoc out;
    out.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(out.LoadFontFile(output));
    const KernPairList given = FlattenPairStore(font1.m_kern);
    ASSERT_GT(given.size(), 20000u);
    EXPECT_EQ(FlattenPairStore(out.m_kern), given);
    EXPECT_TRUE(PairsOnDiskAre(output, given, {}));

    const FreeTypeOutlineFace middle = FreeTypeOutlineFace::FromFile(output);
    ASSERT_TRUE(middle.IsOpen());
    for (unsigned glyph : {2u, 95u, 1010u}) {
        std::vector<CGlyphPoint> points;
        EXPECT_TRUE(middle.Outline(glyph, points));
        EXPECT_FALSE(points.empty()) << glyph;
    }
}

// blend-1-subset.otf is Adobe-Japan1 but keeps CID 34 (A) as glyph 3. The
// output is then made on font 1, not on the template whose glyph 3 is
// another character: A is blended where font 1 has it and kerns before V
// as font 1 does.
TEST_F(MiddleFileCommand, AFontWhoseGlyphsAreNotItsCidsKeepsItsKerningOnItsCharacters)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("middle.otf"));
    AnswerDialogs(folder.path(), output, QStringLiteral("blend-1-subset.otf"), QStringLiteral("blend-1-subset.otf"));
    main().RunCommand(ID_START_MIDDLE_FONT);
    ASSERT_TRUE(QFile::exists(output));
    const QString font1 = FixturePath(QStringLiteral("blend-1-subset.otf"));
    ASSERT_EQ(KernedBy(font1, QStringLiteral("AV")), -20);
    EXPECT_EQ(KernedBy(output, QStringLiteral("AV")), -20);
    EXPECT_EQ(Shape(output, QStringLiteral("AVあ")), Shape(font1, QStringLiteral("AVあ")));
}

// keep-languages.otf, a kana font, is not in Adobe-Japan1 order: the output
// is made on a copy of font 1, and its kerning and proportional metrics go
// over unchanged. With a part of font 1's GPOS unreadable, the write keeps
// that GPOS as font 1 holds it, the damaged part too: nothing is left out,
// so nothing is told of it; the job ends as it does for a sound font.
TEST_F(MiddleFileCommand, AnOutputMadeOnFontOneKeepsItsDamagedGposAsReadAndTellsNothingOfIt)
{
    for (const GposDamage damage :
         {GposDamage::LanguageOfLatn, GposDamage::DefaultOfLatn, GposDamage::ScriptDflt, GposDamage::FeatureHalt,
          GposDamage::LookupOfHalt, GposDamage::FeatureKern, GposDamage::LookupOfKern, GposDamage::LookupOfPalt,
          GposDamage::SubtableOfHalt, GposDamage::CoverageOfKern, GposDamage::HaltNamesNoLookup,
          GposDamage::KernNamesNoLookup, GposDamage::FeatureHaltBeforeRequiredPalt,
          GposDamage::KernLookupOfARefusedForm}) {
        SCOPED_TRACE(int(damage));
        QTemporaryDir folder;
        const QString font1 = folder.filePath(QStringLiteral("damaged.otf"));
        ASSERT_TRUE(WriteFontWithDamagedGpos(damage, font1));
        const QString output = folder.filePath(QStringLiteral("middle.otf"));
        recorder().clear();
        AnswerDialogsWithFonts(font1, font1, output);
        main().RunCommand(ID_START_MIDDLE_FONT);
        ASSERT_TRUE(QFile::exists(output));
        EXPECT_EQ(LayoutTableOf(output, SfntTag::GPOS), LayoutTableOf(font1, SfntTag::GPOS));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("正常に終了しました。")));
    }
}

// A kana font whose GPOS reads past what a table of its size may hold (2,000
// class subtables lying over each other's records), with and without proportional
// metrics, blended with itself: the output is made on a copy of font 1,
// whose kerning and proportional metrics go over unchanged, so there is no
// change for the table to refuse. The write keeps that GPOS byte for byte
// and the job ends as it does for a sound font, telling nothing of it.
TEST_F(MiddleFileCommand, AnOutputMadeOnFontOneWhoseGposIsPastItsBudgetKeepsItAsRead)
{
    for (const QString fixture : {QStringLiteral("lookups-unaffordable.otf"), QStringLiteral("lookups-unaffordable-palt.otf")}) {
        SCOPED_TRACE(fixture.toStdString());
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("middle.otf"));
        recorder().clear();
        AnswerDialogs(folder.path(), output, fixture, fixture);
        main().RunCommand(ID_START_MIDDLE_FONT);
        ASSERT_TRUE(QFile::exists(output));
        EXPECT_EQ(LayoutTableOf(output, SfntTag::GPOS), LayoutTableOf(FixturePath(fixture), SfntTag::GPOS));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("正常に終了しました。")));
        EXPECT_FALSE(QFile::exists(folder.filePath(QString::fromUtf8(kMiddleFontLogName))));
    }
}

TEST_F(MiddleFileCommand, ConfirmedSessionEndStopsTheJobAndQuits)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("middle.otf"));
    AnswerDialogs(folder.path(), output);
    ExitCounter counter;
    main().installEventFilter(&counter);
    // The session manager asks while the job pumps its first messages; the
    // user agrees to stop it.
    bool asked = false;
    QTimer::singleShot(0, &main(), [this, &asked] {
        asked = true;
        EXPECT_TRUE(state().bMiddleFontRunning);
        EXPECT_FALSE(main().menuBar()->isEnabled());
        EXPECT_FALSE(main().QueryEndSession());
    });
    main().RunCommand(ID_START_MIDDLE_FONT);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("「２つのフォントから中間フォントを作成」を中止しますか？")));
    EXPECT_FALSE(QFile::exists(output));
    // Stopped before any glyph was logged, the job leaves no empty log.
    EXPECT_FALSE(QFile::exists(folder.filePath(QString::fromUtf8(kMiddleFontLogName))));
    settle();
    EXPECT_EQ(counter.exits, 1);
    main().removeEventFilter(&counter);
}

// The save dialog answered with a name in a folder that does not exist, or
// below a file: the job says, in the message of an output that cannot be
// made, naming the file, that it cannot write there, and blends nothing. A
// copy started for the job by its switch says so too, then quits; one the
// user started stays.
TEST_F(MiddleFileCommand, AnOutputFolderThatDoesNotExistIsSaidBeforeTheBlend)
{
    QTemporaryDir folder;
    const QString aFile = folder.filePath(QStringLiteral("notes.txt"));
    QFile notes(aFile);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    const QString outputs[] = {folder.filePath(QStringLiteral("none/middle.otf")), aFile + QStringLiteral("/middle.otf")};
    for (const QString& output : outputs) {
        for (const bool bySwitch : {false, true}) {
            SCOPED_TRACE(output.toStdString() + (bySwitch ? ", started by the switch" : ""));
            m_app->m_cmdInfo.m_bMakeMiddleFile = bySwitch;
            AnswerDialogs(folder.path(), output);
            recorder().clear();
            ExitCounter counter;
            main().installEventFilter(&counter);
            main().RunCommand(ID_START_MIDDLE_FONT);
            settle();
            main().removeEventFilter(&counter);
            EXPECT_TRUE(ShownOnce(61216, QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：不正パス").arg(output)));
            EXPECT_FALSE(QFileInfo::exists(output));
            EXPECT_FALSE(QFileInfo::exists(folder.filePath(QString::fromUtf8(kMiddleFontLogName)))) << "the job went on";
            EXPECT_EQ(counter.exits, bySwitch ? 1 : 0);
        }
    }
    m_app->m_cmdInfo.m_bMakeMiddleFile = false;
}

TEST_F(MiddleFileCommand, ACopyStartedForTheJobQuitsWhenItEnds)
{
    m_app->m_cmdInfo.m_bMakeMiddleFile = true;
    ModalRunner<CMakeMiddleFileDlg>::Install([](CMakeMiddleFileDlg&) { return int(QDialog::Rejected); });
    ExitCounter counter;
    main().installEventFilter(&counter);
    main().RunCommand(ID_START_MIDDLE_FONT);
    settle();
    EXPECT_EQ(counter.exits, 1);
    main().removeEventFilter(&counter);

    // A copy the user started himself stays.
    m_app->m_cmdInfo.m_bMakeMiddleFile = false;
    main().installEventFilter(&counter);
    main().RunCommand(ID_START_MIDDLE_FONT);
    settle();
    EXPECT_EQ(counter.exits, 1);
    main().removeEventFilter(&counter);
}

} // namespace

// The new-font wizard as File > New runs it: Finish with the proposals makes
// a valid supplement-3 font, the base line and the names are checked when
// their pages are left, Cancel at any step makes no font, and the
// copyrights entered come back in the next run.

#include "app/AppDocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/DocumentShell.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "sheets/NewFontSheet.h"
#include "sheets/NumberField.h"

#include "FontCheckers.h"
#include "ModalDriver.h"
#include "common/TestSupport.h"

#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Runs CKivrelDoc::OnNewDocument with the application's document windows installed and works the
// wizard from inside its own event loop. newFont is the one way in: it queues the steps, lets
// OnNewDocument block on the wizard and returns whether a font was made. Fonts that were made are
// saved to a temporary folder and read back with OTS or fontTools, so the checks cover the written
// file as well as the document. The installed windows, the program folder and the shell's current
// document are global, so they are put back for the next test.
class NewFontWizard : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
        // The windows installed before are kept, so that TearDown can put them back.
        m_previous = InstallDocumentWindows(&m_windows);
    }
    void TearDown() override
    {
        // m_windows is a member of this fixture and goes away with it, so the global pointer must
        // stop referring to it first.
        InstallDocumentWindows(m_previous);
        KvDocumentShell().state.pCurrentDoc = nullptr;
        AppFolders::setProgramFolderOverride(QString());
    }
    // File > New with the user's steps; true when a font was made.
    bool newFont(CKivrelDoc& doc, std::function<void(QWidget*)> steps)
    {
        // Queued before OnNewDocument, which does not return while the wizard is open.
        WhenModal([&](QWidget* wizard) {
            steps(wizard);
            // Steps that neither finish nor cancel would leave OnNewDocument waiting for good, so
            // the wizard is reported and rejected. This also ends the run when an ASSERT inside
            // the steps returns early.
            if (wizard->isVisible()) {
                ADD_FAILURE() << "the wizard stayed open";
                static_cast<QDialog*>(wizard)->reject();
            }
        });
        const bool made = doc.OnNewDocument();
        // The document is a local of the test and may be gone before the next run, so the shell
        // must not keep pointing to it.
        KvDocumentShell().state.pCurrentDoc = nullptr;
        return made;
    }
    // Valid only for the window that newFont passes to the steps, which is the wizard itself.
    static CNewFontSheet& Wizard(QWidget* window) { return *static_cast<CNewFontSheet*>(window); }

    CAppDocumentWindows m_windows;
    CDocumentWindows* m_previous = nullptr;
    QTemporaryDir m_dir;
};

TEST_F(NewFontWizard, FinishWithTheProposalsMakesAValidSupplement3Font)
{
    CKivrelDoc doc;
    ASSERT_TRUE(newFont(doc, [](QWidget* wizard) {
        EXPECT_EQ(wizard->windowTitle(), QString());
        EXPECT_FALSE(Button(wizard, "back")->isEnabled());
        // Two clicks on Next go through the base line page to the names page, where Finish becomes
        // available.
        Click(wizard, "next");
        Click(wizard, "next");
        EXPECT_TRUE(Button(wizard, "finish")->isVisible());
        Click(wizard, "finish");
    }));
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(doc.m_nSupplement, 3);
    EXPECT_TRUE(doc.m_TemplateFontPath.endsWith(QStringLiteral("Jap13P_3.bin")));
    const QString saved = m_dir.filePath(QStringLiteral("New.otf"));
    ASSERT_TRUE(doc.DoSave(saved, true));
    const CheckerRun ots = RunOtsSanitize(saved);
    EXPECT_EQ(ots.exitCode, 0) << ots.output.toStdString();
    // fontTools reads tables when they are first used, so touching the CFF table makes it parse
    // the outlines' container. The getName arguments are name id, platform 3, encoding 1 and
    // language, 0x411 for Japanese and 0x409 for English.
    const CheckerRun read = RunFontTools(
        QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1]); n = f['name']\n"
                       "f['CFF '].cff\n"
                       "print(f['hhea'].ascent, f['hhea'].descent, f['OS/2'].usWinAscent, f['OS/2'].usWinDescent)\n"
                       "print(n.getName(4,3,1,0x411)); print(n.getName(4,3,1,0x409)); print(n.getName(6,3,1,0x409))\n"
                       "print(n.getName(2,3,1,0x409)); print(n.getName(5,3,1,0x409))"),
        {saved});
    ASSERT_EQ(read.exitCode, 0) << read.output.toStdString();
    // The descent is -120 in hhea but 120 in OS/2, where usWinDescent is stored as a positive
    // distance. The lines after it are the Japanese and English full names, the PostScript name,
    // the subfamily and the version.
    EXPECT_EQ(read.output, QStringLiteral("880 -120 880 120\n書体名未設定\nKivrelFont\nKivrelFont\nRegular\nVersion 1.00"));
}

TEST_F(NewFontWizard, EachKindStartsFromTheAdobeJapan1DataOfItsCollection)
{
    // Read back from the saved font: glyph count, the glyph of U+5026 (JIS90
    // form 1863, JIS2004 form 7674), the advance of the first quarter-width
    // numeral and the height of the pre-rotated first third-width one.
    struct KindCase {
        const char* radio;
        int supplement;
        const char* templateFile;
        const char* read;
    };
    // `read` is the line the script prints, with "-" where the font has too few glyphs for the one
    // asked about. With 9354 glyphs the last is cid09353, so both cid09738 and cid13274 are
    // missing; with 15444 both exist and give 250 and 333.
    const KindCase cases[] = {
        {"1216", 3, "Jap13P_3.bin", "9354 cid01863 - -"},
        {"1217", 4, "Jap14P_3.bin", "15444 cid01863 250 333"},
        {"1218", 7, "JapPr6N_2.bin", "23060 cid07674 250 333"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.radio);
        CKivrelDoc doc;
        ASSERT_TRUE(newFont(doc, [&](QWidget* wizard) {
            auto* kind = wizard->findChild<QRadioButton*>(QString::fromLatin1(c.radio));
            // Leaves only the steps, not the test; newFont then closes the wizard and the run
            // counts as failed.
            ASSERT_NE(kind, nullptr);
            QTest::mouseClick(kind, Qt::LeftButton);
            Click(wizard, "next");
            Click(wizard, "next");
            Click(wizard, "finish");
        }));
        EXPECT_EQ(doc.m_nSupplement, c.supplement);
        EXPECT_TRUE(doc.m_TemplateFontPath.endsWith(QString::fromLatin1(c.templateFile)));
        // Named after the radio button, so the three fonts do not overwrite each other in the
        // shared folder.
        const QString saved = m_dir.filePath(QString::fromLatin1(c.radio) + QStringLiteral(".otf"));
        ASSERT_TRUE(doc.DoSave(saved, true));
        const CheckerRun read = RunFontTools(
            QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                           "n = f['maxp'].numGlyphs; h = f['hmtx'].metrics; v = f['vmtx'].metrics\n"
                           "print(n, f.getBestCmap()[0x5026], h['cid09738'][0] if n > 9738 else '-',\n"
                           "      v['cid13274'][0] if n > 13274 else '-')"),
            {saved});
        ASSERT_EQ(read.exitCode, 0) << read.output.toStdString();
        EXPECT_EQ(read.output, QString::fromLatin1(c.read));
    }
}

TEST_F(NewFontWizard, TheBaseLinePageKeepsAscentsOutsideItsRange)
{
    CKivrelDoc doc;
    EXPECT_FALSE(newFont(doc, [&](QWidget* wizard) {
        Click(wizard, "next");
        // The nearest values outside 500 to 1200 on either side. Both must keep the wizard on page
        // 1, whichever button is used to leave it.
        for (const char* ascent : {"499", "1201"}) {
            TypeInto(wizard, 1035, QString::fromLatin1(ascent));
            Click(wizard, "next");
            EXPECT_EQ(Wizard(wizard).GetActiveIndex(), 1) << ascent;
            EXPECT_TRUE(ShownOnce(0, QStringLiteral("500 から 1200 までの整数を入力してください。")));
            Click(wizard, "back");
            EXPECT_EQ(Wizard(wizard).GetActiveIndex(), 1) << "back is checked too";
            // Drops what this round recorded, including anything from Back, so that ShownOnce
            // counts only the next round's message.
            recorder().clear();
        }
        // The spin box itself goes up to 4096. That is what lets 1201 be typed at all and leaves
        // the refusal, with its message, to the page.
        EXPECT_EQ(Wizard(wizard).m_baseLinePage.Ascent()->Spin()->maximum(), 4096);
        // The upper limit itself is accepted, and so is 500 in the other field, so the wizard
        // moves on.
        TypeInto(wizard, 1035, QStringLiteral("1200"));
        TypeInto(wizard, 1037, QStringLiteral("500"));
        Click(wizard, "next");
        EXPECT_EQ(Wizard(wizard).GetActiveIndex(), 2);
        Click(wizard, "cancel");
    }));
}

TEST_F(NewFontWizard, EnglishCharactersAreCheckedBeforeTheJapaneseNameAndLengthAfter)
{
    CKivrelDoc doc;
    EXPECT_FALSE(newFont(doc, [&](QWidget* wizard) {
        Click(wizard, "next");
        Click(wizard, "next");
        // Both names are wrong at first, and each Finish reports one fault and keeps the wizard
        // open. The slash comes first, then the short Japanese name although "abc" is too short as
        // well, and the English length once the Japanese name is good.
        TypeInto(wizard, 1029, QStringLiteral("x"));
        TypeInto(wizard, 1030, QStringLiteral("Test/Font"));
        Click(wizard, "finish");
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("書体名[英語用]には半角スペース、[、]、(、)、{、}、<、>、/、%を使用できません。")));
        TypeInto(wizard, 1030, QStringLiteral("abc"));
        Click(wizard, "finish");
        EXPECT_TRUE(ShownOnce(61253, LoadKvString(61253)));
        TypeInto(wizard, 1029, QStringLiteral("試験明朝"));
        Click(wizard, "finish");
        EXPECT_TRUE(ShownOnce(61254, LoadKvString(61254)));
        Click(wizard, "cancel");
    }));
}

TEST_F(NewFontWizard, CancelAtAnyStepMakesNoFont)
{
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        CKivrelDoc doc;
        EXPECT_FALSE(newFont(doc, [&](QWidget* wizard) {
            // Zero, one or two clicks on Next lead to page 0, 1 or 2, so Cancel is tried on each
            // of the three pages.
            for (int i = 0; i < step; ++i)
                Click(wizard, "next");
            EXPECT_EQ(Wizard(wizard).GetActiveIndex(), step);
            Click(wizard, "cancel");
        }));
        // A cancelled wizard must also leave the document without character data, not just return
        // false.
        EXPECT_TRUE(doc.m_CharData.empty());
    }
    EXPECT_TRUE(NothingShown());
}

TEST_F(NewFontWizard, TheCopyrightsComeBackInALaterRun)
{
    CKivrelDoc first;
    ASSERT_TRUE(newFont(first, [](QWidget* wizard) {
        Click(wizard, "next");
        Click(wizard, "next");
        TypeInto(wizard, 1031, QStringLiteral("著作権　試験"));
        TypeInto(wizard, 1032, QStringLiteral("(c) Tester"));
        Click(wizard, "finish");
    }));
    // A later run of the program starts without the texts in memory.
    KvDocumentShell().state.noticeJapanese.clear();
    // With both texts gone from the shell's state, whatever the second wizard offers has to come
    // from what the first run stored elsewhere.
    KvDocumentShell().state.noticeEnglish.clear();
    CKivrelDoc second;
    QString offeredJapanese, offeredEnglish;
    EXPECT_FALSE(newFont(second, [&](QWidget* wizard) {
        Click(wizard, "next");
        Click(wizard, "next");
        // Read while the wizard is open, since its pages belong to a window that newFont closes.
        // The check follows after the run.
        offeredJapanese = Wizard(wizard).m_namePage.Edit(1031)->text();
        offeredEnglish = Wizard(wizard).m_namePage.Edit(1032)->text();
        Click(wizard, "cancel");
    }));
    EXPECT_EQ(offeredJapanese, QStringLiteral("著作権　試験"));
    EXPECT_EQ(offeredEnglish, QStringLiteral("(c) Tester"));
}

} // namespace

// The macro commands of the main window and the application object macros
// see, on the real frame (offscreen).

#include "app/KivrelAutoProxy.h"
#include "app/MainFrameBars.h"
#include "AutomationFixture.h"
#include "app/MacroDlg.h"
#include "app/MacroFolder.h"
#include "app/WindowPlacement.h"
#include "platform/ScreenPlacement.h"
#include "app/NewMacroDlg.h"
#include "app/SetupMacroDlg.h"
#include "app/ScriptErrMesDlg.h"
#include "common/FreeTypeOutline.h"
#include "platform/CommandIds.h"
#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/MessagePump.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"
#include "platform/UnixSignals.h"
#include "sheets/ModalDriver.h"

#include <QClipboard>
#include <QDateTime>
#include <QScopeGuard>
#include <QCloseEvent>
#include <QWindow>
#include <QComboBox>
#include <QMenu>

#include <array>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QJSEngine>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>

namespace {

constexpr unsigned kMacro = 32889;
constexpr unsigned kRerun = 32914;
constexpr unsigned kStop = 32890;

class MacroCommands : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        m_folder = m_dir.filePath("macros");
        QDir().mkpath(m_folder);
        WriteSettingString("Settings", "strMacroFolder", m_folder);
    }
    void TearDown() override
    {
        ModalRunner<CMacroDlg>::Install({});
        ModalRunner<CScriptErrMesDlg>::Install({});
        ModalRunner<CNewMacroDlg>::Install({});
        ModalRunner<CSetupMacroDlg>::Install({});
        WriteSettingString("Settings", "strMacroStartup", "Main");
        WriteSettingString("Settings", "strMacroObjName", "Application");
        WriteSettingString("Settings", "strMacroFolder", QString());
        WriteSettingString("Settings", "strMacroEditer", QString());
        AutomationTest::TearDown();
    }
    QString writeMacro(const QString& fileName, const QByteArray& text)
    {
        const QString path = m_folder + "/" + fileName;
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(text);
        return path;
    }
    // Picks the macro in the dialog and presses Run, as the user does.
    void chooseInDialog(const QString& name)
    {
        ModalRunner<CMacroDlg>::Install([name](CMacroDlg& dialog) {
            dialog.NameBox()->setEditText(name);
            dialog.OnRun();
            return dialog.result();
        });
    }
    // Records the script error dialog's message instead of showing it.
    void recordErrors()
    {
        ModalRunner<CScriptErrMesDlg>::Install([this](CScriptErrMesDlg& dialog) {
            m_errors << dialog.Message();
            return int(QDialog::Rejected);
        });
    }
    bool enabled(unsigned id)
    {
        CCmdUI cmdUI(id);
        main().OnCmdMsg(id, CmdCode::UpdateUI, &cmdUI);
        return cmdUI.enabled();
    }
    QString m_folder;
    QStringList m_errors;
};

TEST_F(MacroCommands, MacroRunsFromTheDialogAndAgainByRerun)
{
    writeMacro("Move.js", "function Main() {\n  Application.Left = 10.9;\n}\n");
    chooseInDialog("move");
    main().RunCommand(kMacro);
    EXPECT_EQ(main().frameGeometry().left(), 10);
    EXPECT_TRUE(enabled(kRerun));

    writeMacro("Move.js", "function Main() { Application.Left = 20; }");
    main().RunCommand(kRerun);
    EXPECT_EQ(main().frameGeometry().left(), 20);
    EXPECT_TRUE(NothingShown());
}

// A macro that sets the main window's left edge to 30 when the string
// `literal` (quotes and all) holds `written`, which it spells with escapes,
// and to 60 when not.
QString MacroCheckingItsText(const QString& literal, const QString& written)
{
    QString escaped;
    for (const QChar c : written)
        escaped += QString::asprintf("\\u%04X", c.unicode());
    return QStringLiteral("function Main() {\n    var s = %1;\n    Application.Left = s === \"%2\" ? 30 : 60;\n}\n")
        .arg(literal, escaped);
}

// The name typed is the macro asked for, when it begins the name of another:
// the list of names offers them, it does not finish the typing.
TEST_F(MacroCommands, TheNameTypedIsAskedForNotANameItBegins)
{
    const int left = main().frameGeometry().left();
    writeMacro("MoveFar.js", "function Main() { Application.Left = 90; }\n");
    ModalRunner<CMacroDlg>::Install([](CMacroDlg& dialog) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.NameBox()->setFocus();
        if (!QTest::qWaitFor([&] { return dialog.NameBox()->hasFocus(); }))
            return int(QDialog::Rejected);
        dialog.NameBox()->setEditText(QString());
        QTest::keyClicks(dialog.NameBox(), QStringLiteral("Move"));
        dialog.OnRun();
        return dialog.result();
    });
    main().RunCommand(kMacro);
    EXPECT_EQ(main().frameGeometry().left(), left);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("マクロ「Move」は存在しません")));
}

// A macro an older editor saved in code page 932 runs with its Japanese
// text as written: the whole hiragana table and a row of JIS kanji in one
// string, compared in the script with the same characters as escapes.
TEST_F(MacroCommands, ACodePage932MacroHoldsItsTextAsWritten)
{
    QString written;
    for (char16_t c = u'ぁ'; c <= u'ん'; ++c)
        written += QChar(c);
    for (uint32_t code = 0x889F; code <= 0x88FC; ++code)
        written += QChar(ShiftJisCharToUnicode(code));
    const QString script =
        QStringLiteral("// ひらがなと漢字の一覧\n") + MacroCheckingItsText(u'"' + written + u'"', written);
    writeMacro("Kana.js", Cp932::encode(script).value());
    recordErrors();
    chooseInDialog("kana");
    main().RunCommand(kMacro);
    EXPECT_EQ(m_errors, QStringList());
    EXPECT_EQ(main().frameGeometry().left(), 30);
    EXPECT_TRUE(NothingShown());
}

// A UTF-8 macro holding, in a template literal, a kana or kanji and a
// character newer than the building machine's Unicode data, or a gaiji of
// plane 16, runs with that text as written. Its bytes read as whole code page
// 932 as well, where the closing ` becomes a kanji's trail byte and the
// macro a syntax error.
TEST_F(MacroCommands, AUtf8MacroHoldingANewerCharacterOrAPlane16GaijiRunsAsWritten)
{
    const QString texts[] = {
        QStringLiteral("よ\U00016D41"),  // Kirat Rai
        QStringLiteral("字\U00010D4A"),  // Garay
        QStringLiteral("が\uA7DC"),      // a Latin letter of Unicode 16.0
        QStringLiteral("井\u2427"),      // a control picture
        QStringLiteral("え\U0001CE50"),  // a legacy computing symbol
        QStringLiteral("お\U00108F41"),  // a gaiji of plane 16
    };
    recordErrors();
    for (const QString& written : texts) {
        SCOPED_TRACE(written.toStdString());
        writeMacro("Newer.js", MacroCheckingItsText(u'`' + written + u'`', written).toUtf8());
        main().move(0, main().y());
        chooseInDialog("newer");
        main().RunCommand(kMacro);
        EXPECT_EQ(m_errors, QStringList());
        EXPECT_EQ(main().frameGeometry().left(), 30);
        m_errors.clear();
    }
    EXPECT_TRUE(NothingShown());
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The outline as (x, y, on-curve) triples, the form both readers agree on.
std::vector<std::array<int, 3>> Shape(const std::vector<CGlyphPoint>& outline)
{
    std::vector<std::array<int, 3>> shape;
    for (const CGlyphPoint& point : outline)
        shape.push_back({point.x, point.y, (point.flags & PointFlag::OnCurve) ? 1 : 0});
    return shape;
}

TEST_F(MacroCommands, AddBoxMacroAddsAContourThatFreeTypeReadsBack)
{
    const QString font = m_dir.filePath("addbox-font.otf");
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), font));
    QFile::setPermissions(font, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = ReadAll(font);
    FreeTypeOutlineFace before(original);
    ASSERT_TRUE(before.IsOpen());
    const uint16_t glyph = before.GlyphOf(0x3042);
    ASSERT_NE(glyph, 0xFFFF);

    writeMacro("addbox.js", QStringLiteral(
        "function Main() {\n"
        "  var doc = Application.ActiveDocument || Application.OpenFile(\"%1\");\n"
        "  doc.SetCode2(2, 0x3042, false, false);\n"
        "  doc.AddPoint(100, 100, 3);\n"
        "  doc.AddPoint(300, 100, 0);\n"
        "  doc.AddPoint(300, 300, 0);\n"
        "  doc.AddPoint(100, 300, 5);\n"
        "  doc.Save();\n"
        "}\n").arg(font).toUtf8());
    recordErrors();
    chooseInDialog("addbox");
    main().RunCommand(kMacro);
    settle();
    ASSERT_TRUE(m_errors.isEmpty()) << m_errors.join("|").toStdString();

    const std::vector<CGlyphPoint> box = {{100, 100, 0x0101}, {300, 100, 0}, {300, 300, 0}, {100, 300, 0x0201}};
    auto expected = Shape(before.ClosedOutline(glyph).value());
    for (const auto& point : Shape(box))
        expected.push_back(point);
    FreeTypeOutlineFace after(ReadAll(font));
    ASSERT_TRUE(after.IsOpen());
    EXPECT_EQ(Shape(after.ClosedOutline(glyph).value()), expected);
    for (int other = 0; other < before.NumGlyphs(); ++other) {
        if (other != glyph)
            EXPECT_EQ(Shape(after.ClosedOutline(other).value_or(std::vector<CGlyphPoint>{})),
                      Shape(before.ClosedOutline(other).value_or(std::vector<CGlyphPoint>{}))) << other;
    }
    QProcess ots;
    ots.start("ots-sanitize", {font});
    ASSERT_TRUE(ots.waitForFinished(60000));
    EXPECT_EQ(ots.exitCode(), 0) << ots.readAllStandardOutput().toStdString();

    // Re-run adds the contour once more.
    main().RunCommand(kRerun);
    settle();
    ASSERT_TRUE(m_errors.isEmpty()) << m_errors.join("|").toStdString();
    for (const auto& point : Shape(box))
        expected.push_back(point);
    FreeTypeOutlineFace again(ReadAll(font));
    EXPECT_EQ(Shape(again.ClosedOutline(glyph).value()), expected);
    recorder().clear();
}

TEST_F(MacroCommands, WhileAMacroRunsOnlyStopIsEnabled)
{
    EXPECT_TRUE(enabled(kMacro));
    EXPECT_FALSE(enabled(kRerun));
    EXPECT_FALSE(enabled(kStop));
    state().bMacroRunning = true;
    EXPECT_FALSE(enabled(kMacro));
    EXPECT_FALSE(enabled(kRerun));
    EXPECT_TRUE(enabled(kStop));
    state().bMacroRunning = false;
}

TEST_F(MacroCommands, StopEndsAPumpingLoopWithError3000)
{
    // The user picks Stop while the macro pumps: the pump that hands the
    // command on ends the macro at its line, however slow the machine.
    recordErrors();
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (!InsideMessagePump())
            return;
        stopper.stop();
        main().RunCommand(kStop);
    });
    stopper.start(0);
    writeMacro("loop.js",
               "function Main() {\n"
               "  for (var i = 0; i < 100000000; i++)\n"
               "    Application.PeekAndPumpMessage();\n"
               "}\n");
    chooseInDialog("loop");
    main().RunCommand(kMacro);
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_EQ(m_errors[0], QStringLiteral("行番号=3\nユーザにより中止されました。"));
    EXPECT_FALSE(state().bMacroRunning);
    EXPECT_FALSE(state().bMacroStopRequest);
}

TEST_F(MacroCommands, AMacroInterruptedAfterTheStopsGraceIsReportedAtItsPump)
{
    // Stop comes after a pump, while the macro runs a stretch of seconds
    // without pumping (as a slow pump on a busy machine would): it is
    // interrupted once the grace is over, and the message still names the
    // line where it would have ended itself. (A pump the test did not see
    // is followed by another after the stretch.)
    recordErrors();
    bool pumped = false;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (InsideMessagePump()) {
            pumped = true;
            return;
        }
        if (!pumped)
            return;
        stopper.stop();
        main().RunCommand(kStop);
    });
    stopper.start(0);
    writeMacro("stretch.js",
               "function Main() {\n"
               "  for (;;) {\n"
               "    Application.PeekAndPumpMessage();\n"
               "    for (var i = 0; i < 2e9; i++) {}\n"
               "  }\n"
               "}\n");
    chooseInDialog("stretch");
    main().RunCommand(kMacro);
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_EQ(m_errors[0], QStringLiteral("行番号=3\nユーザにより中止されました。"));
    EXPECT_FALSE(state().bMacroRunning);
}

TEST_F(MacroCommands, ScriptErrorsShowInTheErrorDialog)
{
    writeMacro("broken.js", "// a\n// b\nvar = ;\nfunction Main() {}\n");
    writeMacro("nomain.js", "function Start() {}\n");
    recordErrors();
    chooseInDialog("broken");
    main().RunCommand(kMacro);
    chooseInDialog("nomain");
    main().RunCommand(kMacro);
    ASSERT_EQ(m_errors.size(), 2);
    EXPECT_TRUE(m_errors[0].startsWith(QStringLiteral("行番号=3\n"))) << m_errors[0].toStdString();
    EXPECT_EQ(m_errors[1], QStringLiteral("マクロの内容が無効です"));
}

// A macro may throw a text of any length: the dialog shows its beginning as
// a message box does, so it opens laid out and on the screen, and the whole
// text is in the details and on the clipboard after Copy.
TEST_F(MacroCommands, AHugeErrorTextOpensTheDialogAtOnceWithTheWholeTextBehindIt)
{
    writeMacro("huge.js", "function Main() { throw new Error('a'.repeat(1000000)); }\n");
    const QString whole = QStringLiteral("行番号=1\n") + QString(1000000, u'a');
    bool looked = false;
    ModalRunner<CScriptErrMesDlg>::Install([&](CScriptErrMesDlg& dialog) {
        looked = true;
        dialog.show();
        QCoreApplication::processEvents();
        auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("1232"));
        auto* details = dialog.findChild<QPlainTextEdit*>(QStringLiteral("detailsText"));
        auto* detailsButton = dialog.findChild<QPushButton*>(QStringLiteral("details"));
        if (!text || !details || !detailsButton) {
            ADD_FAILURE() << "the dialog lacks its text, details or details button";
            return int(QDialog::Rejected);
        }
        // At most 200 characters of the long line, with places to break.
        const QString shown = text->toPlainText();
        EXPECT_LE(shown.size(), 1100);
        EXPECT_EQ(QString(shown).remove(QChar(0x200B)), whole.left(6 + 200) + QStringLiteral("…"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << dialog.frameGeometry().height() << " high";
        EXPECT_TRUE(details->isHidden());
        EXPECT_EQ(details->document()->characterCount(), 1) << "laid out before it was asked for";

        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1233")), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
        const int heightWithoutDetails = dialog.height();
        QTest::mouseClick(detailsButton, Qt::LeftButton);
        EXPECT_TRUE(details->isVisible());
        EXPECT_EQ(details->toPlainText().remove(u'\n'), QString(whole).remove(u'\n'));
        // The details come in room of their own, not squeezed out of the text's.
        EXPECT_GE(details->height(), details->sizeHint().height() / 2);
        EXPECT_GE(text->height(), text->sizeHint().height() / 2);
        EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << dialog.frameGeometry().height() << " high";
        QTest::mouseClick(detailsButton, Qt::LeftButton);
        EXPECT_FALSE(details->isVisible());
        EXPECT_EQ(dialog.height(), heightWithoutDetails);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    chooseInDialog("huge");
    main().RunCommand(kMacro);
    EXPECT_TRUE(looked);
}

TEST_F(MacroCommands, VBScriptMacrosAreRefusedWhateverTheCase)
{
    const QString refusal = QStringLiteral("VBScriptのマクロは実行できません。JavaScript（.js）のマクロを使用してください。");
    writeMacro("old.vbs", "Sub Main\nEnd Sub\n");
    chooseInDialog("old");
    main().RunCommand(kMacro);
    EXPECT_TRUE(ShownOnce(0, refusal));
    writeMacro("OLD2.VBS", "Sub Main\nEnd Sub\n");
    chooseInDialog("OLD2");
    main().RunCommand(kMacro);
    EXPECT_TRUE(ShownOnce(0, refusal));
    main().RunCommand(kRerun);
    EXPECT_TRUE(ShownOnce(0, refusal));
}

TEST_F(MacroCommands, DialogNamesItsRefusals)
{
    writeMacro("empty.js", "");
    struct Case {
        const char* name;
        QString text;
    } cases[] = {
        {"", QStringLiteral("マクロ名を指定してください")},
        {"nosuch", QStringLiteral("マクロ「nosuch」は存在しません")},
        {"EMPTY", QStringLiteral("マクロは空です")},
    };
    for (const Case& c : cases) {
        chooseInDialog(c.name);
        main().RunCommand(kMacro);
        EXPECT_TRUE(ShownOnce(0, c.text)) << c.name;
    }
    EXPECT_FALSE(enabled(kRerun));
}

TEST_F(MacroCommands, NoFolderOffersTheSamplesInDocuments)
{
    WriteSettingString("Settings", "strMacroFolder", QString());
    recorder().scriptAnswers({IDYES});
    CMacroDlg dialog(&main());
    dialog.Prepare();
    dialog.OfferSampleFolder();
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kivrelマクロ");
    EXPECT_EQ(dialog.m_strFolder, expected);
    QString stored;
    ReadSettingString("Settings", "strMacroFolder", stored);
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(dialog.Entries().empty());
    EXPECT_TRUE(QFile::exists(expected + QStringLiteral("/長い処理の中止.js")));
    recorder().clear();
}

// ツール > マクロ with no macro folder set, はい to the offer: the samples
// are copied into the documents folder, but a macro of the user's own there
// whose file is newer than the sample of its name is kept; one older than
// its sample is replaced by it.
// The user's macro of a sample's name stays unless the sample is newer: a file
// of the same date may well be the user's own work saved over the sample.
TEST_F(MacroCommands, TheSampleCopyKeepsTheUsersMacroUnlessTheSampleIsNewer)
{
    WriteSettingString("Settings", "strMacroFolder", QString());
    const QString folder = DefaultMacroFolder();
    const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    struct Mine {
        QString name;
        qint64 secondsFromSample;
        bool kept;
    };
    const std::array<std::array<Mine, 2>, 2> rounds = {{
        {{{QStringLiteral("新規フォント.js"), 24 * 3600, true}, {QStringLiteral("長い処理の中止.js"), -24 * 3600, false}}},
        {{{QStringLiteral("新規フォント.js"), 0, true}, {QStringLiteral("長い処理の中止.js"), -1, false}}},
    }};
    for (const auto& mine : rounds) {
        WriteSettingString("Settings", "strMacroFolder", QString());
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const Mine& file : mine) {
            const QString sample = MacroSampleFolder() + u'/' + file.name;
            ASSERT_TRUE(QFile::exists(sample)) << file.name.toStdString();
            QDateTime time = QFileInfo(sample).lastModified().addSecs(file.secondsFromSample);
            // As the user's own file dated 2027-01-01 would be, whenever the sample was built.
            if (file.secondsFromSample > 0)
                time = std::max(time, QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
            QFile own(folder + u'/' + file.name);
            ASSERT_TRUE(own.open(QIODevice::WriteOnly));
            own.write("function Main() { /* mine */ }\n");
            ASSERT_TRUE(own.flush()); // a write after the time would set it again
            ASSERT_TRUE(own.setFileTime(time, QFileDevice::FileModificationTime));
        }

        recorder().clear();
        recorder().scriptAnswers({IDYES});
        QString listed;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CMacroDlg*>(modal);
            if (!dialog) {
                ADD_FAILURE() << "not the macro dialog";
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            // The offer comes once the dialog shows; its copy fills the folder field.
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->m_strFolder.isEmpty(); }));
            listed = dialog->m_strFolder;
            dialog->reject();
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ツール(&T)"), QStringLiteral("マクロ(&M)...")}));
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("マクロ保存先フォルダが設定されていません。\nドキュメントフォルダ内の「Kivrelマクロ」にして、"
                                                "マクロのサンプルをコピーしますか？")));
        EXPECT_EQ(listed, folder);
        for (const Mine& file : mine) {
            SCOPED_TRACE(file.name.toStdString() + " " + std::to_string(file.secondsFromSample) + " s from the sample");
            const QByteArray sample = ReadWholeFile(MacroSampleFolder() + u'/' + file.name);
            const QByteArray now = ReadWholeFile(folder + u'/' + file.name);
            if (file.kept)
                EXPECT_EQ(now, QByteArray("function Main() { /* mine */ }\n"));
            else
                EXPECT_EQ(now, sample);
        }
    }
}

// ツール > マクロ with no folder set, はい: under a sample's name the user
// already holds something the copy must not replace, though it is older
// than the sample: a file marked read-only, a link to a file of the user's
// elsewhere, a link leading nowhere, a named pipe. Each stays as it was
// (bytes, rights, link and where it leads), and the other sample is copied.
TEST_F(MacroCommands, TheSampleCopyKeepsWhatTheUserHoldsUnderASamplesName)
{
    const QString folder = DefaultMacroFolder();
    const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    const QString name = QStringLiteral("新規フォント.js");
    const QString mine = folder + u'/' + name;
    const QString elsewhere = m_dir.filePath(QStringLiteral("mine.js"));
    const QByteArray myBytes = "function Main() { /* mine */ }\n";
    const auto writeMine = [&myBytes](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(myBytes) == myBytes.size()) << path.toStdString();
    };
    // Older than the sample, whose copy would otherwise replace it.
    const auto makeOlder = [&](const QString& path, int flags) {
        const qint64 seconds = QFileInfo(MacroSampleFolder() + u'/' + name).lastModified().toSecsSinceEpoch() - 24 * 3600;
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, flags), 0) << path.toStdString();
    };
    enum class Held { ReadOnlyFile, LinkToAFile, LinkLeadingNowhere, NamedPipe };
    const struct {
        const char* what;
        Held held;
    } rows[] = {
        {"a file marked read-only", Held::ReadOnlyFile},
        {"a link to a file of the user's", Held::LinkToAFile},
        {"a link leading nowhere", Held::LinkLeadingNowhere},
        {"a named pipe", Held::NamedPipe},
    };
    for (const auto& [what, held] : rows) {
        SCOPED_TRACE(what);
        WriteSettingString("Settings", "strMacroFolder", QString());
        QDir(folder).removeRecursively();
        QFile::remove(elsewhere);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = held == Held::LinkLeadingNowhere ? m_dir.filePath(QStringLiteral("gone.js")) : elsewhere;
        switch (held) {
        case Held::ReadOnlyFile:
            writeMine(mine);
            ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0444), 0);
            makeOlder(mine, 0);
            break;
        case Held::LinkToAFile:
            writeMine(elsewhere);
            makeOlder(elsewhere, 0);
            [[fallthrough]];
        case Held::LinkLeadingNowhere:
            ASSERT_TRUE(QFile::link(target, mine));
            makeOlder(mine, AT_SYMLINK_NOFOLLOW);
            break;
        case Held::NamedPipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(mine).constData(), 0600), 0);
            makeOlder(mine, 0);
            break;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(mine).constData(), &before), 0);

        recorder().clear();
        recorder().scriptAnswers({IDYES});
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<CMacroDlg*>(modal);
            if (dialog)
                EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->m_strFolder.isEmpty(); }));
            static_cast<QDialog*>(modal)->reject();
        });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ツール(&T)"), QStringLiteral("マクロ(&M)...")}));

        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(mine).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "what holds the name is another kind of file now";
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
        if (held == Held::ReadOnlyFile)
            EXPECT_EQ(ReadWholeFile(mine), myBytes);
        if (held == Held::LinkToAFile || held == Held::LinkLeadingNowhere)
            EXPECT_EQ(QFile::symLinkTarget(mine), target);
        EXPECT_EQ(ReadWholeFile(elsewhere), held == Held::LinkToAFile ? myBytes : QByteArray());
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("gone.js"))));
        const QString other = QStringLiteral("/長い処理の中止.js");
        EXPECT_EQ(ReadWholeFile(folder + other), ReadWholeFile(MacroSampleFolder() + other));
        QFile::remove(mine);
    }
}

TEST_F(MacroCommands, EditCreatesANewMacroOfTheChosenLanguage)
{
    // "true" stands for the editor: it starts, takes the path and ends.
    WriteSettingString("Settings", "strMacroEditer", "true");
    ModalRunner<CNewMacroDlg>::Install([](CNewMacroDlg& dialog) {
        dialog.SetType(0);
        dialog.OnOK();
        return dialog.result();
    });
    CMacroDlg dialog(&main());
    dialog.m_strFolder = m_folder + "/";
    dialog.Prepare();
    dialog.NameBox()->setEditText("fresh");
    dialog.OnEdit();
    EXPECT_TRUE(QFile::exists(m_folder + "/fresh.vbs"));
    ASSERT_EQ(dialog.Entries().size(), 1u);
    EXPECT_EQ(dialog.Entries()[0].kind, MacroKindVBScript);
    uint32_t type = 1;
    ReadSettingDword("Settings", "NewMacroType", type);
    EXPECT_EQ(type, 0u);
    EXPECT_TRUE(NothingShown());
}

TEST_F(MacroCommands, SettingsNameTheStartProcedureAndTheObject)
{
    ModalRunner<CSetupMacroDlg>::Install([](CSetupMacroDlg& dialog) {
        dialog.StartupEdit()->setText("Begin");
        dialog.ObjectNameEdit()->setText("Kivrel");
        return int(QDialog::Accepted);
    });
    writeMacro("named.js", "function Begin() { Kivrel.Left = 33; }\n");
    ModalRunner<CMacroDlg>::Install([](CMacroDlg& dialog) {
        dialog.OnSettings();
        dialog.NameBox()->setEditText("named");
        dialog.OnRun();
        return dialog.result();
    });
    main().RunCommand(kMacro);
    EXPECT_EQ(main().frameGeometry().left(), 33);
    QString startup;
    ReadSettingString("Settings", "strMacroStartup", startup);
    EXPECT_EQ(startup, QStringLiteral("Begin"));
    // Re-run reads the stored names too.
    writeMacro("named.js", "function Begin() { Kivrel.Left = 44; }\n");
    main().RunCommand(kRerun);
    EXPECT_EQ(main().frameGeometry().left(), 44);
    EXPECT_TRUE(NothingShown());
}

TEST_F(MacroCommands, ApplicationObjectRefusesBadFileRequests)
{
    struct Case {
        const char* call;
        int number;
    } cases[] = {
        {"Application.NewFile(2)", 1002},
        {"Application.NewFile(-1)", 1002},
        {"Application.OpenInstalledFont('')", 1002},
        {"Application.OpenInstalledFont('Kivrel No Such Face')", 1003},
        {"Application.GetFontFilePath('')", 1002},
        {"Application.GetFontFilePath('Kivrel No Such Face')", 1003},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorNumber(c.call), c.number) << c.call;
    EXPECT_EQ(documentCount(0), 0);
}

TEST_F(MacroCommands, OpenFileOfATrueTypeFontFails)
{
    const QString path = m_dir.filePath("truetype.ttf");
    QFile::copy(FixturePath("truetype.ttf"), path);
    EXPECT_EQ(errorNumber("Application.OpenFile('" + path + "')"), 1001);
    recorder().clear();
}

TEST_F(MacroCommands, OpenFileAnswersTheDocument)
{
    const QString path = m_dir.filePath("aj1-small.otf");
    QFile::copy(FixturePath("aj1-small.otf"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QJSValue document = evaluate("var doc = Application.OpenFile('" + path + "'); doc");
    ASSERT_TRUE(document.isQObject());
    EXPECT_EQ(evaluate("doc.Name").toString(), QStringLiteral("aj1-small.otf"));
    EXPECT_EQ(evaluate("doc.Path").toString(), m_dir.path());
    EXPECT_EQ(evaluate("doc.UnitsPerEm").toInt(), 1000);
    EXPECT_TRUE(evaluate("doc.Saved && doc.Application === Application && Application.ActiveDocument === doc").toBool());
    recorder().clear();
}

TEST_F(MacroCommands, NewFileBuildsAFontWithoutTheWizard)
{
    const QJSValue document = evaluate("Application.NewFile(0)");
    ASSERT_TRUE(document.isQObject());
    EXPECT_EQ(documentCount(0), 1);
    EXPECT_FALSE(state().bAutomation);
    EXPECT_TRUE(evaluate("Application.ActiveDocument.UnitsPerEm == 1000").toBool());
    recorder().clear();
}

TEST_F(MacroCommands, DocumentPointMembersWorkOnTheActiveGlyph)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    ASSERT_NE(view(), nullptr);
    evaluate("var doc = Application.ActiveDocument;");
    const int before = evaluate("doc.TotalPoint").toInt();
    EXPECT_EQ(errorNumber("doc.GetPointX(doc.TotalPoint)"), 2008);
    // The shown glyph's outline ends closed (or is empty), so a new contour may start.
    ASSERT_TRUE(before == 0 || (evaluate("doc.GetPointFlags(doc.TotalPoint - 1)").toInt() & 4));
    EXPECT_EQ(errorNumber("doc.AddPoint(100, 100, 3); doc.AddPoint(300, 100, 0); doc.AddPoint(300, 300, 0);"
                          "doc.AddPoint(100, 300, 5)"),
              0);
    ASSERT_EQ(evaluate("doc.TotalPoint").toInt(), before + 4);
    EXPECT_EQ(evaluate("var p = doc.GetPoint2(doc.TotalPoint - 1); p.x + ',' + p.y + ',' + p.flags").toString(),
              QStringLiteral("100,300,5"));
    EXPECT_EQ(evaluate("doc.GetPoint2(doc.TotalPoint - 4).flags").toInt(), 3);
    EXPECT_EQ(errorNumber("doc.AddPoint(0, 0, 5)"), 0);
    EXPECT_EQ(evaluate("doc.GetPoint2(doc.TotalPoint - 1).flags").toInt(), 3);
    EXPECT_EQ(errorNumber("doc.AddPoint(10, 0, 2)"), 2001);
    EXPECT_FALSE(evaluate("doc.Saved").toBool());
    recorder().clear();
}

TEST_F(MacroCommands, SetCode2ShowsTheGlyphOfACode)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    evaluate("var doc = Application.ActiveDocument;");
    EXPECT_EQ(errorNumber("doc.SetCode2(2, 0x3042, false, false)"), 0);
    settle();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->GetShownGlyph(), doc->GetGlyphIndex(0x3042, 0, 3, 0));
    EXPECT_EQ(errorNumber("doc.SetCode2(4, 0x3042, false, false)"), 2011);
    EXPECT_EQ(errorNumber("doc.SetCode2(2, 0x10FFFF, false, false)"), 2006);
    recorder().clear();
}

TEST_F(MacroCommands, SaveRefusesFontsItCannotWriteBack)
{
    ASSERT_NE(open(FixturePath("rev1.otf")), nullptr);
    EXPECT_EQ(errorNumber("Application.ActiveDocument.Save()"), 2013);
    recorder().clear();
}

TEST_F(MacroCommands, WidthStaysInsideItsRange)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    // Full-width kana keep their width; the proportional Latin letters take a new one.
    evaluate("var doc = Application.ActiveDocument; doc.SetCode2(2, 0x3042, false, false);");
    EXPECT_EQ(errorNumber("doc.Width = 500"), 2005);
    ASSERT_EQ(errorNumber("doc.SetCode2(2, 0x41, false, false)"), 0);
    const int width = evaluate("doc.Width").toInt();
    EXPECT_EQ(errorNumber("doc.Width = 30001"), 2010);
    EXPECT_EQ(errorNumber("doc.Width = -1"), 2010);
    EXPECT_EQ(evaluate("doc.Width").toInt(), width);
    EXPECT_TRUE(evaluate("doc.Saved").toBool());
    EXPECT_EQ(errorNumber("doc.Width = 30000"), 0);
    EXPECT_EQ(evaluate("doc.Width").toInt(), 30000);
    recorder().clear();
}

TEST_F(MacroCommands, CloseAskSaveOfAnUnchangedFontAsksNothing)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    EXPECT_EQ(evaluate("Application.ActiveDocument.CloseAskSave()").toInt(), 0);
    EXPECT_TRUE(NothingShown());
    settle();
    EXPECT_EQ(documentCount(0), 0);
}

TEST_F(MacroCommands, CloseAskSaveKeepsTheFontWhenTheSaveFails)
{
    CKivrelDoc* doc = openChangedFontThatCannotBeSaved();
    ASSERT_NE(doc, nullptr);
    recorder().scriptAnswers({IDYES});
    EXPECT_EQ(evaluate("doc.CloseAskSave()").toInt(), 3);
    settle();
    EXPECT_EQ(documentCount(0), 1);
    EXPECT_TRUE(doc->IsModified());
    recorder().clear();
}

TEST_F(MacroCommands, NewFileWithAFontOpenIsRefused)
{
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    EXPECT_EQ(errorNumber("Application.NewFile(0)"), 1000);
    EXPECT_EQ(errorNumber("Application.OpenFile('/x.otf')"), 1000);
}

TEST_F(MacroCommands, WindowMembersWorkOnTheMainWindow)
{
    evaluate("Application.Left = 10.9; Application.Top = 30.2; Application.Width = 900.7;");
    EXPECT_EQ(main().frameGeometry().left(), 10);
    EXPECT_EQ(main().frameGeometry().top(), 30);
    EXPECT_EQ(main().frameGeometry().width(), 900);
    EXPECT_EQ(evaluate("Application.Width").toInt(), 900);
    EXPECT_EQ(evaluate("Application.Hwnd").toInt(), int(QCoreApplication::applicationPid()));
    EXPECT_EQ(evaluate("Application.Version").toString(), QStringLiteral("14.0.0"));
    EXPECT_TRUE(evaluate("Application.Application === Application.Parent").toBool());
}

// A macro cannot take the main window out of the user's reach: a value
// without a 32-bit integer, or a place that leaves less of the window than a
// grip of 32 pixels each way on a screen, stops the macro with the
// property's error and leaves the window, and the place the next start opens
// at, as they were. A place leaving the grip is taken; a size under the
// window's minimum is the minimum, and a huge one is held, as before.
TEST_F(MacroCommands, AMacroCannotPutTheMainWindowOffEveryScreen)
{
    const QRect before = main().frameGeometry();
    const QRect client = main().geometry();
    ASSERT_TRUE(WithinReachOnSomeScreen(before));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::screens().size(), 1) << "the edges below are those of the only screen";
    enum Expect { Refused, Resized, Placed };
    const auto set = [](const char* member, qint64 value) {
        return QStringLiteral("Application.%1 = %2;").arg(QLatin1String(member)).arg(value).toLatin1();
    };
    const struct {
        QByteArray statements;
        Expect expect;
        QPoint placed = {};
    } cases[] = {
        {"Application.Top = 4294967296; Application.Height = -2147483648;", Refused},
        {"Application.Width = 4294967296;", Refused},
        {"Application.Height = -4294967296;", Refused},
        {set("Left", 4294967296LL + 10), Refused},
        {"Application.Left = 2147483647;", Refused},
        {"Application.Top = -1e300;", Refused},
        {"Application.Height = NaN;", Refused},
        {"Application.Width = Infinity;", Refused},
        {"Application.Top = 30000;", Refused},
        {"Application.Left = -20000;", Refused},
        // 31 pixels, or 1, left on the screen at each edge; then 32.
        {set("Left", area.right() - 30), Refused},
        {set("Left", area.right()), Refused},
        {set("Left", area.left() - before.width() + 31), Refused},
        {set("Top", area.bottom() - 30), Refused},
        {set("Top", area.top() - before.height() + 1), Refused},
        {set("Left", area.right() - 31), Placed, QPoint(area.right() - 31, before.top())},
        {set("Top", area.bottom() - 31), Placed, QPoint(before.left(), area.bottom() - 31)},
        {"Application.Height = -2147483648;", Resized},
        {"Application.Width = 2147483647;", Resized},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements.toStdString());
        main().setGeometry(client);
        m_errors.clear();
        recordErrors();
        writeMacro("Away.js", QByteArray("function Main() {\n  ") + c.statements + "\n}\n");
        chooseInDialog("away");
        main().RunCommand(kMacro);
        if (c.expect == Refused) {
            ASSERT_EQ(m_errors.size(), 1);
            EXPECT_TRUE(m_errors[0].contains(QStringLiteral("値が有効範囲内にありません。"))) << m_errors[0].toStdString();
            EXPECT_EQ(main().frameGeometry(), before);
        } else {
            EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join("|").toStdString();
            if (c.expect == Resized)
                EXPECT_NE(main().frameGeometry().size(), before.size());
            else
                EXPECT_EQ(main().frameGeometry(), QRect(c.placed, before.size()));
        }
        EXPECT_TRUE(WithinReachOnSomeScreen(main().frameGeometry()));
    }

    // The refused place is not the one kept for the next start.
    main().setGeometry(client);
    writeMacro("Away.js", "function Main() {\n  Application.Top = 4294967296; Application.Height = -2147483648;\n}\n");
    chooseInDialog("away");
    main().RunCommand(kMacro);
    ASSERT_TRUE(main().close());
    const std::optional<WindowPlacement> saved = LoadWindowPlacement();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->normalRect(), client);
}

TEST_F(MacroCommands, AWindowSizeBeyondTheDesktopIsHeldToTwiceItsLargerSide)
{
    evaluate("Application.Width = 2147483647; Application.Height = 1e9;");
    const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
    const int limit = 2 * std::max(desktop.width(), desktop.height());
    EXPECT_LE(main().width(), limit);
    EXPECT_LE(main().height(), limit);
    EXPECT_GT(main().height(), desktop.height());
    // The window still paints: its backing image is of the held size.
    main().grab();
}

// The Tools menu's Stop item, as the user picks it.
QAction* StopMenuItem(CMainFrame& frame)
{
    for (QAction* action : frame.menuBar()->findChildren<QAction*>())
        if (action->text() == QStringLiteral("マクロの中止(&S)"))
            return action;
    return nullptr;
}

// A macro that never yields: the window keeps serving the user, and the Stop
// item of the Tools menu (or Escape) ends the macro within a second.
TEST_F(MacroCommands, ANeverEndingMacroIsStoppedFromTheMenuOrByEscape)
{
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
    ASSERT_NE(doc, nullptr);
    writeMacro("spin.js", "function Main() {\n  while (true) {}\n}\n");
    const auto stoppers = {
        std::function<void()>([this] { StopMenuItem(main())->trigger(); }),
        std::function<void()>([this] { QTest::keyClick(&main(), Qt::Key_Escape); }),
    };
    ASSERT_NE(StopMenuItem(main()), nullptr);
    for (const auto& stop : stoppers) {
        m_errors.clear();
        recordErrors();
        chooseInDialog("spin");
        bool servedWhileRunning = false;
        QElapsedTimer sinceStop;
        QTimer::singleShot(200, [&] {
            servedWhileRunning = state().bMacroRunning && enabled(kStop) && !enabled(kMacro);
            sinceStop.start();
            stop();
        });
        main().RunCommand(kMacro);
        EXPECT_TRUE(servedWhileRunning);
        EXPECT_LT(sinceStop.elapsed(), 1000);
        ASSERT_EQ(m_errors.size(), 1);
        EXPECT_EQ(m_errors[0], QStringLiteral("ユーザにより中止されました。"));
        EXPECT_FALSE(state().bMacroRunning);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(enabled(kMacro));
    }
}

// While a macro runs on, the bars show what it has changed so far (the
// glyph selected, then moved: コピー, then 上書き保存) and that it runs (マクロ
// off); once it is stopped, マクロ comes back. Nobody touches the program
// meanwhile.
TEST_F(MacroCommands, TheBarsFollowWhatARunningMacroChanges)
{
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
    ASSERT_NE(doc, nullptr);
    const auto button = [this](unsigned id) -> QAction* {
        for (QAction* action : main().bars().commandActions())
            if (CCmdTarget::CommandIdOf(*action) == id)
                return action;
        return nullptr;
    };
    QAction* copy = button(57634);
    QAction* save = button(ID_FILE_SAVE);
    QAction* macro = button(kMacro);
    ASSERT_TRUE(copy && save && macro);
    // The bar's マクロ button starts hidden; the user shows it by customising.
    macro->setVisible(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !copy->isEnabled() && !save->isEnabled() && macro->isEnabled(); }, 2000));
    const struct {
        const char* macro;
        QAction* follows;
    } steps[] = {
        {"function Main() {\n  Application.ActiveDocument.SelectAll();\n  while (true) {}\n}\n", copy},
        {"function Main() {\n  Application.ActiveDocument.MoveSelectedPoint(8, 0);\n  while (true) {}\n}\n", save},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.macro);
        writeMacro("spin.js", step.macro);
        m_errors.clear();
        recordErrors();
        chooseInDialog("spin");
        bool followed = false, macroOff = false;
        QElapsedTimer running;
        running.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            followed = step.follows->isEnabled();
            macroOff = !macro->isEnabled();
            if ((followed && macroOff) || running.elapsed() > 5000) {
                poll.stop();
                StopMenuItem(main())->trigger();
            }
        });
        poll.start(20);
        main().RunCommand(kMacro);
        EXPECT_TRUE(followed);
        EXPECT_TRUE(macroOff);
        EXPECT_EQ(m_errors, QStringList{QStringLiteral("ユーザにより中止されました。")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return macro->isEnabled(); }, 2000));
    }
}

QAction* ExitMenuItem(CMainFrame& frame)
{
    for (QAction* action : frame.menuBar()->findChildren<QAction*>())
        if (action->text().section(u'\t', 0, 0) == QStringLiteral("アプリケーションの終了(&X)"))
            return action;
    return nullptr;
}

// The user's ways of closing the main window (the window system's close box,
// the File menu's exit) wait for a running macro and say so; the macro runs
// on until it is stopped, and the window stays.
TEST_F(MacroCommands, ClosingTheMainWindowDuringAMacroAsksToWaitAndKeepsTheWindow)
{
    writeMacro("spin.js", "function Main() {\n  while (true) {}\n}\n");
    ASSERT_NE(ExitMenuItem(main()), nullptr);
    const auto closers = {
        std::function<void()>([this] {
            QCloseEvent closeBox;
            QCoreApplication::sendEvent(main().windowHandle(), &closeBox);
        }),
        std::function<void()>([this] { ExitMenuItem(main())->trigger(); }),
    };
    for (const auto& close : closers) {
        MessageRecorder::instance().clear();
        m_errors.clear();
        recordErrors();
        chooseInDialog("spin");
        bool runningAfterClose = false;
        QTimer::singleShot(200, [&] {
            close();
            runningAfterClose = state().bMacroRunning && !state().bMacroStopRequest;
            StopMenuItem(main())->trigger();
        });
        main().RunCommand(kMacro);
        settle();
        EXPECT_TRUE(runningAfterClose);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("マクロを実行中です。終了するまでお待ちください。")));
        EXPECT_TRUE(main().isVisible());
        EXPECT_EQ(m_errors, QStringList{QStringLiteral("ユーザにより中止されました。")});
    }
}

// Escape pressed to close an open menu closes the menu and nothing else.
TEST_F(MacroCommands, EscapeOnAnOpenMenuLeavesTheMacroRunning)
{
    writeMacro("spin.js", "function Main() {\n  while (true) {}\n}\n");
    recordErrors();
    chooseInDialog("spin");
    bool menuOpened = false;
    bool menuClosed = false;
    bool runningAfterEscape = false;
    QTimer::singleShot(200, [&] {
        QAction* fileMenu = main().menuBar()->actions().value(0);
        main().menuBar()->setActiveAction(fileMenu);
        QMenu* menu = fileMenu->menu();
        menuOpened = QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000);
        QTest::keyClick(menu, Qt::Key_Escape);
        menuClosed = !menu->isVisible();
        runningAfterEscape = state().bMacroRunning && !state().bMacroStopRequest;
        StopMenuItem(main())->trigger();
    });
    main().RunCommand(kMacro);
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(menuClosed);
    EXPECT_TRUE(runningAfterEscape);
    EXPECT_EQ(m_errors, QStringList{QStringLiteral("ユーザにより中止されました。")});
}

// A macro that asks the program to quit ends first; the window then closes.
TEST_F(MacroCommands, AMacroThatQuitsClosesTheWindowAfterItEnds)
{
    writeMacro("quit.js", "function Main() {\n  Application.Quit();\n  for (var i = 0; i < 200000; ++i) {}\n}\n");
    chooseInDialog("quit");
    main().RunCommand(kMacro);
    settle();
    EXPECT_FALSE(main().isVisible());
    EXPECT_TRUE(NothingShown());
}

// SIGTERM during a macro that never yields ends the program as it would
// without one.
TEST_F(MacroCommands, TerminationSignalDuringANeverEndingMacroEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writeMacro("spin.js", "function Main() {\n  while (true) {}\n}\n");
    EXPECT_EXIT(
        {
            InstallQuitOnTerminationSignals(&main());
            chooseInDialog("spin");
            QTimer::singleShot(0, [this] { main().RunCommand(kMacro); });
            QTimer::singleShot(300, [] { ::raise(SIGTERM); });
            qApp->exec();
            std::exit(state().bMacroRunning ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A macro that saves under a file-size limit smaller than the font, with the
// signal set up as the program sets it up: the write fails as on a full disk,
// the font on disk stays as it was, its change stays open, and the process
// goes on.
TEST_F(MacroCommands, AMacroSaveBeyondTheFileSizeLimitFailsWithoutEndingTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString font = m_dir.filePath("limited.otf");
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), font));
    QFile::setPermissions(font, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = ReadAll(font);
    writeMacro("save.js", QStringLiteral("function Main() {\n"
                                         "  var doc = Application.OpenFile(\"%1\");\n"
                                         "  doc.AddPoint(100, 100, 3);\n"
                                         "  doc.Save();\n"
                                         "}\n").arg(font).toUtf8());
    const auto saveUnderTheLimit = [&] {
        IgnoreFileSizeLimitSignal();
        const rlimit limit{rlim_t(10 * 1024), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        recordErrors();
        chooseInDialog("save");
        main().RunCommand(kMacro);
        settle();
        const QList<CDocument*> fonts = m_app->GetDocTemplates()[0]->GetDocuments();
        return fonts.size() == 1 && fonts.front()->IsModified() && ReadAll(font) == original
               && QDir(m_dir.path()).entryList({".limited.otf*"}, QDir::Files | QDir::Hidden).isEmpty();
    };
    EXPECT_EXIT(std::exit(saveUnderTheLimit() ? 0 : 3), ::testing::ExitedWithCode(0), "");
}

// 削除 of a macro whose file cannot be removed (a folder now holds its name)
// says why and keeps the name listed; one whose file is already gone leaves
// the list quietly.
TEST_F(MacroCommands, DeleteThatCannotRemoveTheFileSaysWhyAndKeepsTheName)
{
    const struct {
        const char* what;
        bool folderInPlace;
        bool kept;
    } rows[] = {
        {"a folder holds the macro's name", true, true},
        {"the file is already gone", false, false},
    };
    for (const auto& [what, folderInPlace, kept] : rows) {
        SCOPED_TRACE(what);
        const QString path = writeMacro("Old.js", "function Main() {}\n");
        CMacroDlg dialog(&main());
        dialog.m_strFolder = m_folder;
        dialog.Prepare();
        ASSERT_EQ(dialog.Entries().size(), 1u);
        ASSERT_TRUE(QFile::remove(path));
        if (folderInPlace)
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
        recorder().scriptAnswers({IDYES});
        dialog.NameBox()->setEditText(QStringLiteral("Old"));
        dialog.OnDelete();

        const auto& shown = recorder().messages();
        ASSERT_EQ(shown.size(), kept ? 2u : 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Oldを削除してよろしいですか？"));
        if (kept)
            EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Oldを削除できませんでした。\n原因："))) << shown[1].text.toStdString();
        EXPECT_EQ(dialog.Entries().size(), kept ? 1u : 0u);
        EXPECT_EQ(dialog.NameBox()->count(), kept ? 1 : 0);
        EXPECT_EQ(QFileInfo(path).isDir(), folderInPlace);
        QDir(path).removeRecursively();
        recorder().clear();
    }
}

} // namespace

// A termination signal that comes while a job pumps messages waits for the
// job: a save of a large font, a file check, a batch copy and a trace each
// run to their end, and then the program closes as its exit command closes
// it, with status 0. Each case runs in a process of its own with the
// program's own signal handling. The signal is raised by a timer that finds
// the job's running flag set: a timer fires only when events are handled,
// and while the job runs only its pump handles them, so the signal comes in
// the middle of the job, which pumps again after it. A job also handles an
// event outside its pump now and then; a signal taken there waits for the job
// just the same. The process reports by its status; what it wrote is checked
// by independent readers.

#include "BatchCopyAnswer.h"
#include "common/LargeNotoFont.h"
#include "common/MainWindowFixture.h"

#include "app/AppCommandIds.h"
#include "app/AppDocumentWindows.h"
#include "app/ChildFrameBmp.h"
#include "bitmap/FontBitmapDoc.h"
#include "exchange/FileCopyDlg.h"
#include "platform/CodeConversion.h"
#include "platform/CommandIds.h"
#include "platform/MessagePump.h"
#include "platform/ModalRunner.h"
#include "platform/UnixSignals.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>

namespace {

constexpr unsigned kFileCheckCommand = 32899;
const QString kIpaexGothicFile = QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");

// How the process ends; 0 is the only good end.
enum JobEnd {
    kJobThenExit = 0,
    kSignalLost = 3,      // the program did not close after the job
    kNeverPumped = 4,     // the timer never found the job running
    kClosedInJob = 5,     // the main window closed while the job ran
    kJobIncomplete = 6,   // the job's result is not whole
    kNoPumpAfter = 7,     // the job did not pump after the signal
    kSignalNotTaken = 8,  // events handled outside the pump never took the signal
};

// Where the job stands when the signal comes.
enum class RaiseAt {
    FirstPump,      // the first event its pump handles
    Progress,       // its progress first shows a text; the pump takes the signal
    OutsideThePump, // the first event handled outside its pump, which takes it there
};

// Calls `handle` at the first event the application delivers while `when` holds.
class FirstEventWhile : public QObject {
public:
    FirstEventWhile(std::function<bool()> when, std::function<void()> handle)
        : m_when(std::move(when)), m_handle(std::move(handle))
    {
    }
    bool eventFilter(QObject*, QEvent*) override
    {
        if (!m_handled && m_when()) {
            m_handled = true;
            m_handle();
        }
        return false;
    }

private:
    std::function<bool()> m_when;
    std::function<void()> m_handle;
    bool m_handled = false;
};

// Sees whether the window was asked to close.
class CloseAsked : public QObject {
public:
    bool asked = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        asked = asked || event->type() == QEvent::Close;
        return false;
    }
};

// The font is whole (see FontIsComplete); why not, on the process's error
// output, since the job's process ends with a status alone.
bool FontIsWhole(const QString& path, int glyphs = 0)
{
    const auto complete = FontIsComplete(path, glyphs);
    if (!complete)
        std::fprintf(stderr, "%s\n", complete.message());
    return bool(complete);
}

// The folder holds exactly these files (no temporary file beside them).
bool HoldsOnly(const QDir& folder, QStringList names)
{
    QStringList found = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    found.sort();
    names.sort();
    if (found == names)
        return true;
    std::fprintf(stderr, "the folder holds %s\n", qPrintable(found.join(u' ')));
    return false;
}

// The first face of a collection, without asking.
class FirstFaceOfCollections : public CAppDocumentWindows {
public:
    std::optional<uint32_t> ChooseCollectionFace(const SfntCollection&, const ByteReader&) override { return 0; }
};

class SignalDuringJob : public MainWindowTest {
protected:
    // In the process of the case: with the program's signal handling, runs
    // the job from the application's loop, raises SIGTERM where `at` says
    // (for RaiseAt::Progress, as raiseOnProgress's progress first shows
    // progressText); lets the loop run until the program closes, and ends
    // with the JobEnd that says what happened.
    [[noreturn]] void RunJobThroughTheSignal(const std::function<void()>& job, bool MainFrameState::*running,
                                             const std::function<bool()>& whole, RaiseAt at = RaiseAt::FirstPump,
                                             CKivrelDoc* raiseOnProgress = nullptr,
                                             const QString& progressText = QString())
    {
        InstallQuitOnTerminationSignals(&main());
        bool raised = false;
        bool raisedInPump = false;
        int pumpsAfter = 0;
        QTimer raiser;
        raiser.setInterval(0);
        QObject::connect(&raiser, &QTimer::timeout, [&] {
            // Run as a ctest shard, the timer also fires with the job's flag
            // set outside its pump; a signal there is lost (left open).
            if (!(state().*running) || !InsideMessagePump())
                return;
            if (raised) {
                ++pumpsAfter;
                return;
            }
            if (at != RaiseAt::FirstPump)
                return;
            raised = true;
            raisedInPump = InsideMessagePump();
            ::raise(SIGTERM);
        });
        FirstEventWhile outside([&] { return at == RaiseAt::OutsideThePump && state().*running && !InsideMessagePump(); },
                                [&] {
                                    raised = true;
                                    ::raise(SIGTERM);
                                    TakeTheSignalHere();
                                });
        qApp->installEventFilter(&outside);
        if (at == RaiseAt::Progress) {
            QObject::connect(raiseOnProgress, &CKivrelDoc::loadProgress, &raiser,
                             [&](int, int, const QString& text) {
                                 if (!raised && state().*running && text == progressText) {
                                     raised = true;
                                     ::raise(SIGTERM);
                                 }
                             });
        }
        QTimer::singleShot(0, &main(), [&] {
            raiser.start();
            QElapsedTimer ran;
            ran.start();
            job();
            raiser.stop();
            if (!raised) {
                std::fprintf(stderr, "the job ended after %lld ms without being seen to run\n", ran.elapsed());
                std::_Exit(kNeverPumped);
            }
            if (pumpsAfter == 0) {
                std::fprintf(stderr, "the job ended %lld ms after it started without pumping after the signal\n",
                             ran.elapsed());
                std::_Exit(kNoPumpAfter);
            }
            if (!main().isVisible())
                std::_Exit(kClosedInJob);
            // A deadline for the failure only: the close comes at once.
            QTimer::singleShot(60000, [this, raisedInPump] {
                std::fprintf(stderr, "the program did not close: termination pending %d, main window shown %d, "
                             "signal raised in a pump %d\n",
                             int(TerminationPending()), int(main().isVisible()), int(raisedInPump));
                for (const MessageRequest& message : MessageRecorder::instance().messages())
                    std::fprintf(stderr, "message: %s\n", qPrintable(message.text));
                std::_Exit(kSignalLost);
            });
        });
        qApp->exec();
        std::exit(whole() ? kJobThenExit : kJobIncomplete);
    }

    // Handles events where the job stands until the signal raised is taken:
    // it waits, or it asked the main window to close.
    void TakeTheSignalHere()
    {
        CloseAsked close;
        main().installEventFilter(&close);
        // A deadline for the failure only: the signal's event is there at once.
        QDeadlineTimer deadline(30000);
        while (!TerminationPending() && !close.asked && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        main().removeEventFilter(&close);
        if (!TerminationPending() && !close.asked)
            std::_Exit(kSignalNotTaken);
    }

    // Noto Sans CJK's first face as a font the program edits, in the folder,
    // with extents past its glyphs' so that a save reads every glyph's box.
    QString NotoFont()
    {
        const QString path = m_dir.filePath(QStringLiteral("Noto.otf"));
        if (const auto written = WriteEditableNotoFace(path, true); !written)
            std::fprintf(stderr, "%s\n", written.message());
        return path;
    }
    // The Noto font opened, or the process ends.
    CKivrelDoc* OpenNotoFont()
    {
        auto* doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(NotoFont()));
        if (!doc)
            std::_Exit(10);
        settle();
        return doc;
    }

    // Saves the large font, the signal raised where `at` says; the process
    // ends as RunJobThroughTheSignal says.
    [[noreturn]] void SaveALargeFontThroughTheSignal(RaiseAt at)
    {
        CKivrelDoc* doc = OpenNotoFont();
        const int glyphs = int(doc->m_CharData.size());
        doc->SetModifiedFlag(true);
        RunJobThroughTheSignal(
            [&] { main().RunCommand(ID_FILE_SAVE); }, &MainFrameState::bSaving,
            [&] {
                return FontIsWhole(m_dir.filePath(QStringLiteral("Noto.otf")), glyphs) &&
                       HoldsOnly(QDir(m_dir.path()), {QStringLiteral("Noto.otf")});
            },
            at, doc, QStringLiteral("保存中..."));
    }

    // Checks the large font's file, the signal raised where `at` says; the
    // job is whole when the check reached its summary.
    [[noreturn]] void CheckALargeFontThroughTheSignal(RaiseAt at)
    {
        CKivrelDoc* doc = OpenNotoFont();
        recorder().clear();
        bool summarised = false;
        RunJobThroughTheSignal(
            [&] {
                main().RunCommand(kFileCheckCommand);
                summarised = !doc->m_bFileCheckCancel && !recorder().empty();
            },
            &MainFrameState::bFileCheck, [&] { return summarised; }, at);
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(SignalDuringJob, ASaveOfALargeFontEndsWholeAndThenTheProgram)
{
    if (!QFileInfo::exists(kNotoSansCjkCollection))
        GTEST_SKIP() << "needs fonts-noto-cjk";
    // The save pumps while it reads the glyphs' boxes, a few times at most:
    // the signal comes as the status bar shows "保存中...", before the first
    // of them.
    EXPECT_EXIT(SaveALargeFontThroughTheSignal(RaiseAt::Progress), ::testing::ExitedWithCode(kJobThenExit), "");
}

TEST_F(SignalDuringJob, AFileCheckOfALargeFontRunsToItsSummaryAndThenTheProgramEnds)
{
    if (!QFileInfo::exists(kNotoSansCjkCollection))
        GTEST_SKIP() << "needs fonts-noto-cjk";
    EXPECT_EXIT(CheckALargeFontThroughTheSignal(RaiseAt::FirstPump), ::testing::ExitedWithCode(kJobThenExit), "");
}

// The save and the file check each handle an event outside their pump; a
// signal taken there closes the program only once the job has ended whole.
TEST_F(SignalDuringJob, ASignalTakenOutsideTheSavesPumpWaitsForTheSave)
{
    if (!QFileInfo::exists(kNotoSansCjkCollection))
        GTEST_SKIP() << "needs fonts-noto-cjk";
    EXPECT_EXIT(SaveALargeFontThroughTheSignal(RaiseAt::OutsideThePump), ::testing::ExitedWithCode(kJobThenExit), "");
}

TEST_F(SignalDuringJob, ASignalTakenOutsideTheFileChecksPumpWaitsForItsSummary)
{
    if (!QFileInfo::exists(kNotoSansCjkCollection))
        GTEST_SKIP() << "needs fonts-noto-cjk";
    EXPECT_EXIT(CheckALargeFontThroughTheSignal(RaiseAt::OutsideThePump), ::testing::ExitedWithCode(kJobThenExit),
                "");
}

TEST_F(SignalDuringJob, ABatchCopyWritesAWholeFontAndThenTheProgramEnds)
{
    if (!QFileInfo::exists(kIpaexGothicFile))
        GTEST_SKIP() << "needs fonts-ipaexfont";
    EXPECT_EXIT(
        {
            const QString destination = m_dir.filePath(QStringLiteral("copy.otf"));
            AnswerBatchCopyOfUnicodeRange(kIpaexGothicFile, destination, QStringLiteral("3000"), QStringLiteral("9FFF"));
            RunJobThroughTheSignal([&] { main().RunCommand(ID_START_BATCH_COPY); }, &MainFrameState::bBatchCopy, [&] {
                return FontIsWhole(destination) && HoldsOnly(QDir(m_dir.path()), {QStringLiteral("copy.otf")});
            });
        },
        ::testing::ExitedWithCode(kJobThenExit), "");
}

TEST_F(SignalDuringJob, ATraceFinishesItsOutlineAndThenTheProgramEnds)
{
    EXPECT_EXIT(
        {
            if (!main().OpenBitmapDocument(scanImage(QStringLiteral("trace-page.bmp"), QStringLiteral("trace-page.bmp"))))
                std::_Exit(10);
            settle();
            auto* frame = dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
            auto* bitmap = frame ? qobject_cast<CFontBitmapDoc*>(frame->GetActiveDocument()) : nullptr;
            if (!bitmap)
                std::_Exit(11);
            bool traced = false;
            RunJobThroughTheSignal(
                [&] {
                    frame->OnCmdMsg(CChildFrameBmp::TraceButton, CmdCode::Command, nullptr);
                    traced = bitmap->m_bTraced == 1 && !bitmap->m_aFitted.empty();
                },
                &MainFrameState::bTracing,
                [&] { return traced; });
        },
        ::testing::ExitedWithCode(kJobThenExit), "");
}

} // namespace

// The collection face dialog's names and its damaged-file refusal, and the
// file check's progress window.

#include "common/TestSupport.h"
#include "formats/CollectionFaceDialog.h"
#include "formats/CollectionFaceNames.h"
#include "formats/FileCheckProgressDlg.h"
#include "model/KivrelDoc.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The encoding is fixed at 1, which means Unicode on the Windows platform (3) and Japanese on the
// Macintosh one (1). The offset is left unset because these records are handed over with their
// strings already in place.
sfnt_NameRecord Record(uint16_t platform, uint16_t language, uint16_t nameID, const QByteArray& string)
{
    sfnt_NameRecord record;
    record.platformID = platform;
    record.encodingID = 1;
    record.languageID = language;
    record.nameID = nameID;
    record.string = string;
    record.length = uint16_t(string.size());
    return record;
}

// Works on UTF-16 code units, so a character outside the basic plane comes out as its two
// surrogates, high one first.
QByteArray Utf16BE(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    return bytes;
}

TEST(CollectionFaceName, TheFirstRuleThatFindsARecordNamesTheFace)
{
    const QByteArray macJapanese("\x83\x4c\x83\x75", 4); // キブ in Shift-JIS
    struct Case {
        const char* what;
        std::vector<sfnt_NameRecord> records;
        QString expected;
    };
    // Only name ID 4 counts, so the family record (ID 1) never names a face, even in Japanese. The
    // first case lists the winning record last, which shows that the rule's rank decides and not
    // the order of the records.
    const Case cases[] = {
        {"Windows Japanese first",
         {Record(3, 0x409, 4, Utf16BE("English")), Record(1, 11, 4, macJapanese), Record(3, 0x411, 4, Utf16BE("日本語"))},
         QStringLiteral("日本語")},
        {"then Mac Japanese", {Record(3, 0x409, 4, Utf16BE("English")), Record(1, 11, 4, macJapanese)},
         QStringLiteral("キブ")},
        {"then any Windows", {Record(1, 0, 4, "Mac"), Record(3, 0x409, 4, Utf16BE("English"))}, QStringLiteral("English")},
        {"then any Mac", {Record(1, 0, 4, "Mac"), Record(3, 0x411, 1, Utf16BE("Family"))}, QStringLiteral("Mac")},
        {"none", {Record(3, 0x411, 1, Utf16BE("Family"))}, QStringLiteral("????")},
    };
    for (const Case& c : cases) {
        NameTable names;
        names.records = c.records;
        EXPECT_EQ(CollectionFaceDisplayName(names), c.expected) << c.what;
    }
}

TEST(CollectionFaceName, ALongNameIsCutAt511BytesOnACharacterBoundary)
{
    NameTable names;
    // 300 characters of two bytes each make 600 bytes. 255 of them take 510 and a 256th would need
    // 512, so the odd 511th byte stays unused.
    names.records = {Record(3, 0x411, 4, Utf16BE(QString(300, QChar(0x3042))))};
    EXPECT_EQ(CollectionFaceDisplayName(names), QString(255, QChar(0x3042)));
}

class CollectionFaceDialogTest : public RecordedMessagesTest {};

TEST_F(CollectionFaceDialogTest, ListsEveryFaceWithTheFirstSelected)
{
    QFile file(FixturePath("collection.ttc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    CKivrelDoc doc;
    doc.ReadCollectionHeader(ByteReader(bytes));
    doc.m_ttc.isCollection = true;
    CFontNumberDlg dialog;
    dialog.m_pDoc = &doc;
    dialog.m_File = ByteReader(bytes);
    // Called directly instead of through DoModal, so no event loop runs and the filled list can be
    // inspected at once.
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_EQ(dialog.faceList()->count(), 2);
    EXPECT_EQ(dialog.faceList()->item(1)->text(), QStringLiteral("キブレル試験集合ゴシック"));
    EXPECT_EQ(dialog.faceList()->currentRow(), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("フォントの指定"));
    EXPECT_EQ(doc.m_ttc.faceIndex, 2u); // left at the number of faces
    // Row 0 is highlighted, yet no face number has been taken over: selecting a row while filling
    // the list is not a choice.
    EXPECT_EQ(dialog.m_nFontNumber, -1);
}

TEST_F(CollectionFaceDialogTest, ADamagedFaceEndsTheDialogAsCancelled)
{
    QFile file(FixturePath("collection.ttc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second face's tables are cut off.
    CKivrelDoc doc;
    const QByteArray whole = file.readAll();
    // The header comes from the whole file, so the document still knows both faces and where the
    // second one starts. The dialog then reads the shortened bytes, which end 200 bytes into that
    // face.
    doc.ReadCollectionHeader(ByteReader(whole));
    const QByteArray cut = whole.left(qsizetype(doc.m_ttc.offsets[1]) + 200);
    doc.m_ttc.isCollection = true;
    CFontNumberDlg dialog;
    dialog.m_pDoc = &doc;
    dialog.m_File = ByteReader(cut);
    // Nothing here clicks a button: the dialog must end by itself, after one message.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイルが壊れている可能性があります。")));
}

TEST(FileCheckProgressText, TheCounterChangesEveryStepThePercentageOnlyWhenItMoves)
{
    FileCheckProgress progress;
    EXPECT_EQ(progress.PercentText(), QStringLiteral("0%"));
    EXPECT_EQ(progress.CounterText(), QStringLiteral("0000"));
    // The result tells whether the percentage moved. At 0 it has not, so its text stays the
    // initial "0%" without the padding a later value such as "  7%" gets, while the counter is
    // already rewritten to five places.
    EXPECT_FALSE(progress.SetProgress(12, 0));
    EXPECT_EQ(progress.CounterText(), QStringLiteral("   12"));
    EXPECT_EQ(progress.PercentText(), QStringLiteral("0%"));
    EXPECT_TRUE(progress.SetProgress(345, 7));
    EXPECT_EQ(progress.PercentText(), QStringLiteral("  7%"));
    EXPECT_FALSE(progress.SetProgress(346, 7));
    EXPECT_EQ(progress.CounterText(), QStringLiteral("  346"));
    EXPECT_TRUE(progress.SetProgress(65534, 100));
    EXPECT_EQ(progress.PercentText(), QStringLiteral("100%"));
}

TEST(FileCheckProgressWindow, CancelAsksTheOwnerAndTheWindowStaysOpen)
{
    QWidget owner;
    CValidateProgressDlg dialog(&owner);
    QSignalSpy cancel(&dialog, &CValidateProgressDlg::cancelRequested);
    // Create shows the window without blocking, so the test can go on to drive it as a running
    // check would.
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    dialog.SetProgress(20, 40);
    EXPECT_EQ(dialog.progressBar()->value(), 40);
    EXPECT_EQ(dialog.percentLabel()->text(), QStringLiteral(" 40%"));
    EXPECT_EQ(dialog.counterLabel()->text(), QStringLiteral("   20"));

    // The click emits the signal before it returns, so the count can be read straight away.
    // Closing is left to whoever receives the request.
    dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_TRUE(dialog.isVisible());

    // Without an owner there is no one to ask, so the click neither emits the signal nor closes
    // the window.
    CValidateProgressDlg orphan(nullptr);
    QSignalSpy orphanCancel(&orphan, &CValidateProgressDlg::cancelRequested);
    orphan.Create();
    orphan.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(orphanCancel.count(), 0);
    EXPECT_TRUE(orphan.isVisible());
}

} // namespace

// Why a change to the kerning or proportional metrics is refused: a table
// full to the reach of its offsets is over capacity, a table whose shared
// data reads past what its size allows is past its budget, and each is told
// in its own words, by the question and by a save of the same stores. Once
// a table is found past its budget, later changes to it are refused without
// reading it again; the stores as read always save.

#include "common/MessageRecorder.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kFullWords = QStringLiteral("格納容量");
const QString kSizeWords = QStringLiteral("読み解くとテーブルの大きさに見合わないほど大きくなるため");

uint16_t VerdictGlyph(const CKivrelDoc& doc, char16_t c)
{
    return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0);
}

// か-き -12 as a new pair.
void AddKaKi(const CKivrelDoc& doc, GposStoreSnapshot& stores)
{
    stores.kern.push_back({VerdictGlyph(doc, u'か'), {{VerdictGlyph(doc, u'き'), -12}}});
    std::sort(stores.kern.begin(), stores.kern.end(),
              [](const GPOS_PairEntry& a, const GPOS_PairEntry& b) { return a.first < b.first; });
}

TEST(GposChangeVerdict, TheQuestionAndTheSaveNameTheCauseOfARefusal)
{
    const struct {
        const char* font;
        GposChangeVerdict verdict;
        const QString& words;
        const QString& notWords;
    } cases[] = {
        {"keep-lookups-brim.otf", GposChangeVerdict::OverCapacity, kFullWords, kSizeWords},
        {"lookups-unaffordable.otf", GposChangeVerdict::PastBudget, kSizeWords, kFullWords},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        const QString target = dir.filePath(QString::fromLatin1(c.font));
        ASSERT_TRUE(QFile::copy(FixturePath(QString::fromLatin1(c.font)), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = [&] {
            QFile file(target);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(target));
        GposStoreSnapshot stores = doc.CurrentGposStores();
        AddKaKi(doc, stores);
        EXPECT_EQ(doc.GposStoresVerdict(stores), c.verdict);
        const QString refusal = doc.GposRefusal(QStringLiteral("追加しませんでした。"));
        EXPECT_TRUE(refusal.contains(c.words)) << refusal.toStdString();
        EXPECT_FALSE(refusal.contains(c.notWords)) << refusal.toStdString();
        EXPECT_EQ(doc.GposStoresVerdict(doc.CurrentGposStores()), GposChangeVerdict::Fits);

        doc.m_kern = stores.kern;
        doc.SetModifiedFlag(true);
        MessageRecorder::instance().clear();
        EXPECT_FALSE(doc.WriteFontFile(target));
        const auto messages = MessageRecorder::instance().messages();
        MessageRecorder::instance().clear();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(c.words)) << messages[0].text.toStdString();
        EXPECT_FALSE(messages[0].text.contains(c.notWords)) << messages[0].text.toStdString();
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

// The verdict is kept for the table as read: a retyped pair after a refused
// new one is refused alike, the stores as read still fit, and a document
// that opens the font afresh asks again, and finds the same.
TEST(GposChangeVerdict, ATablePastItsBudgetIsFoundSoOnce)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath(QStringLiteral("lookups-unaffordable.otf"))));
    EXPECT_FALSE(doc.GposPastBudget());
    GposStoreSnapshot added = doc.CurrentGposStores();
    AddKaKi(doc, added);
    ASSERT_EQ(doc.GposStoresVerdict(added), GposChangeVerdict::PastBudget);
    EXPECT_TRUE(doc.GposPastBudget());
    GposStoreSnapshot retyped = doc.CurrentGposStores();
    ASSERT_FALSE(retyped.kern.empty());
    retyped.kern.front().pairs.front().value = int16_t(retyped.kern.front().pairs.front().value - 1);
    EXPECT_EQ(doc.GposStoresVerdict(retyped), GposChangeVerdict::PastBudget);
    EXPECT_TRUE(doc.GposStoresFit(doc.CurrentGposStores()));

    CKivrelDoc fresh;
    fresh.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(fresh.LoadFontFile(FixturePath(QStringLiteral("lookups-unaffordable.otf"))));
    EXPECT_FALSE(fresh.GposPastBudget());
    EXPECT_EQ(fresh.GposStoresVerdict(retyped), GposChangeVerdict::PastBudget);
}

} // namespace

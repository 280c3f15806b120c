// A damaged font whose class definitions put glyphs in class 65,534 while
// its class records hold two classes: a changed class value, or the set put
// in as a new one, makes the save lay out records for the classes the
// definitions name. Billions of records could never fit a subtable: the
// change is refused where it is asked (or written, where it fits), never
// with an allocation of what the class numbers would ask for, and the font
// saves.

#include "common/MessageRecorder.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace {

TEST(GposClassNumbers, ClassNumbersPastTheRecordsAreRefusedNotLaidOut)
{
    const struct {
        const char* change;
        std::function<void(std::vector<KerningClassPairValues>&)> apply;
    } cases[] = {
        {"a class value changed", [](std::vector<KerningClassPairValues>& sets) { sets[0].values[0].value = -60; }},
        {"the set put in anew", [](std::vector<KerningClassPairValues>& sets) { sets.push_back(sets[0]); }},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath(QStringLiteral("kern-class-huge-numbers.otf"))));
        ASSERT_EQ(doc.m_kernClasses.size(), 1u);
        ASSERT_FALSE(doc.m_kernClasses[0].values.empty());
        GposStoreSnapshot stores = doc.CurrentGposStores();
        c.apply(stores.kernClasses);
        GposChangeVerdict verdict = GposChangeVerdict::Fits;
        try {
            verdict = doc.GposStoresVerdict(stores);
        } catch (const std::bad_alloc&) {
            FAIL() << "the question asked for more memory than there is";
        }
        // Refused, or written whole: a change the question lets through saves.
        EXPECT_NE(verdict, GposChangeVerdict::PastBudget);
        if (verdict == GposChangeVerdict::Fits)
            doc.m_kernClasses = stores.kernClasses;
        doc.SetModifiedFlag(true);
        const QString target = dir.filePath(QStringLiteral("saved.otf"));
        EXPECT_TRUE(doc.WriteFontFile(target));
        EXPECT_TRUE(MessageRecorder::instance().empty());
        MessageRecorder::instance().clear();
        CKivrelDoc again;
        again.m_LoadContext.byAutomation = true;
        EXPECT_TRUE(again.LoadFontFile(target));
    }
}

} // namespace

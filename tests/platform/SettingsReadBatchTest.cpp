/*
 * Writes, deletes and reads back values while a SettingsReadBatch is alive, to show that reads in
 * a batch never serve stale values. The steps share one section and run in a fixed order, so each
 * relies on what the earlier ones left there.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

const QString kBatchSection = QStringLiteral("BatchTest");

TEST(SettingsReadBatch, ReadsSeeWritesAndRemovalsMadeDuringTheBatch)
{
    ASSERT_TRUE(WriteSettingDword(kBatchSection, QStringLiteral("before"), 5));
    {
        const SettingsReadBatch batch;
        uint32_t value = 0;
        EXPECT_TRUE(ReadSettingDword(kBatchSection, QStringLiteral("before"), value));
        EXPECT_EQ(value, 5u);

        ASSERT_TRUE(WriteSettingString(kBatchSection, QStringLiteral("during"), QStringLiteral("横組み")));
        QString text;
        EXPECT_TRUE(ReadSettingString(kBatchSection, QStringLiteral("during"), text));
        EXPECT_EQ(text, QStringLiteral("横組み"));

        {
            const SettingsReadBatch inner;
            ASSERT_TRUE(WriteSettingDword(kBatchSection, QStringLiteral("before"), 6));
        }
        // The inner batch has ended but the outer one is still alive, so a value remembered from
        // the first read would show here as 5.
        EXPECT_TRUE(ReadSettingDword(kBatchSection, QStringLiteral("before"), value));
        EXPECT_EQ(value, 6u);

        ASSERT_EQ(DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\BatchTest")), 1);
        // 77 replaces the 6 from the last read, so an untouched output can be told from a stale
        // one.
        value = 77;
        EXPECT_FALSE(ReadSettingDword(kBatchSection, QStringLiteral("before"), value));
        EXPECT_EQ(value, 77u);
    }
    // After the batch, reads open the store again.
    ASSERT_TRUE(WriteSettingDword(kBatchSection, QStringLiteral("after"), 9));
    uint32_t value = 0;
    EXPECT_TRUE(ReadSettingDword(kBatchSection, QStringLiteral("after"), value));
    EXPECT_EQ(value, 9u);
}

} // namespace

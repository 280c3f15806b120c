#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("BatchTest");

TEST(SettingsReadBatch, ReadsSeeWritesAndRemovalsMadeDuringTheBatch)
{
    ASSERT_TRUE(WriteSettingDword(kSection, QStringLiteral("before"), 5));
    {
        const SettingsReadBatch batch;
        uint32_t value = 0;
        EXPECT_TRUE(ReadSettingDword(kSection, QStringLiteral("before"), value));
        EXPECT_EQ(value, 5u);

        ASSERT_TRUE(WriteSettingString(kSection, QStringLiteral("during"), QStringLiteral("横組み")));
        QString text;
        EXPECT_TRUE(ReadSettingString(kSection, QStringLiteral("during"), text));
        EXPECT_EQ(text, QStringLiteral("横組み"));

        {
            const SettingsReadBatch inner;
            ASSERT_TRUE(WriteSettingDword(kSection, QStringLiteral("before"), 6));
        }
        EXPECT_TRUE(ReadSettingDword(kSection, QStringLiteral("before"), value));
        EXPECT_EQ(value, 6u);

        ASSERT_EQ(DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\BatchTest")), 1);
        value = 77;
        EXPECT_FALSE(ReadSettingDword(kSection, QStringLiteral("before"), value));
        EXPECT_EQ(value, 77u);
    }
    // After the batch, reads open the store again.
    ASSERT_TRUE(WriteSettingDword(kSection, QStringLiteral("after"), 9));
    uint32_t value = 0;
    EXPECT_TRUE(ReadSettingDword(kSection, QStringLiteral("after"), value));
    EXPECT_EQ(value, 9u);
}

} // namespace

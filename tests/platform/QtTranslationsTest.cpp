// Qt's own buttons and dialogs speak Japanese inside the program.

#include "platform/QtTranslations.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(QtTranslations, StandardButtonsReadInJapanese)
{
    // The translations go in before the box is made, because the buttons take their texts on
    // creation.
    ASSERT_TRUE(InstallQtTranslations());
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    // Only the beginning is compared, since a mnemonic such as (&Y) may follow the word.
    EXPECT_TRUE(box.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("はい")));
    EXPECT_TRUE(box.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("いいえ")));
    EXPECT_TRUE(box.button(QDialogButtonBox::Cancel)->text().startsWith(QStringLiteral("キャンセル")));
}

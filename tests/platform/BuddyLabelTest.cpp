// Labels that name a field: a label's Alt+key goes past a field that is off
// to the next label sharing the key, because the label is off with it.

#include "platform/BuddyLabel.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Two fields whose labels share Alt+D, the first inside a group box.
struct SharedKeyDialog {
    SharedKeyDialog()
    {
        auto* layout = new QVBoxLayout(&dialog);
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(BuddyLabel(QStringLiteral("ディセント(&D)："), first, group));
        groupLayout->addWidget(first);
        layout->addWidget(group);
        layout->addWidget(BuddyLabel(QStringLiteral("コード(&D)："), second, &dialog));
        layout->addWidget(second);
        layout->addWidget(other);
    }
    QLabel* labelOf(QLineEdit* field) const
    {
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy() == field)
                return label;
        return nullptr;
    }

    QDialog dialog;
    QGroupBox* group = new QGroupBox(QStringLiteral("メトリクス"), &dialog);
    QLineEdit* first = new QLineEdit(group);
    QLineEdit* second = new QLineEdit(&dialog);
    QLineEdit* other = new QLineEdit(&dialog);
};

TEST(BuddyLabel, TheFirstPressReachesTheFirstFieldThatIsOn)
{
    // The field that is off comes first: the shortcut map counts presses of
    // a key that stays ambiguous, and a count left over would hide the fault.
    for (const bool firstOn : {false, true}) {
        SCOPED_TRACE(firstOn);
        SharedKeyDialog d;
        d.first->setEnabled(firstOn);
        d.dialog.show();
        d.dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
        d.other->setFocus();
        QTest::keyClick(&d.dialog, Qt::Key_D, Qt::AltModifier);
        QLineEdit* expected = firstOn ? d.first : d.second;
        ASSERT_TRUE(QTest::qWaitFor([&] { return expected->hasFocus(); }));
        QTest::keyClicks(expected, QStringLiteral("120"));
        EXPECT_EQ(expected->text(), QStringLiteral("120"));
    }
}

TEST(BuddyLabel, ALabelIsOnExactlyWhileItsFieldIs)
{
    SharedKeyDialog d;
    QLabel* label = d.labelOf(d.first);
    ASSERT_NE(label, nullptr);
    d.first->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    d.first->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
    // Off and on again with the group that holds both.
    d.group->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    d.group->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
    // A field off before the group comes back stays off, and so does its label.
    d.group->setEnabled(false);
    d.first->setEnabled(false);
    d.group->setEnabled(true);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_TRUE(d.labelOf(d.second)->isEnabled());
}

} // namespace

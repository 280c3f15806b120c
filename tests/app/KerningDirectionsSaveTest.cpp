// One lookup that both 'kern' and 'vkrn' name holds each direction's own
// advance in its records: horizontal kerning reads the X advance, vertical
// kerning the Y advance. A group added on the vertical class page re-encodes
// the class subtable; the save then writes the Y advances as they were read
// and leaves the X advances alone, so hb-shape kerns both directions of the
// saved font as the font did before, but for the pair that was added.

#include "KerningOnDisk.h"
#include "KerningRouteSteps.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class KerningDirectionsSave : public KerningRouteStepsTest {
protected:
    const char* FontFixture() const override { return "lookups-class-both.otf"; }
};

TEST_F(KerningDirectionsSave, AGroupAddedVerticallyKeepsEachDirectionsOwnAdvances)
{
    const QString path = m_doc->GetPathName();
    const QString before = m_dir.filePath(QStringLiteral("before.otf"));
    ASSERT_TRUE(QFile::copy(path, before));
    InKerningSheet([](QWidget* s) {
        ShowKerningTab(s, 1);
        auto* page = s->findChild<CGroupKerningPage*>();
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(Control<QRadioButton>(page, 1237), Qt::LeftButton);
        AddToFirstSideGroup(s, page, QStringLiteral("あか"), true);
        AddClassPair(s, page, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("-25"));
    });
    pressOnView(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_doc->IsModified());

    const struct {
        const char* pair;
        bool vertical;
    } pairs[] = {{"たつ", false}, {"ちて", false}, {"たつ", true}, {"ちて", true}, {"あつ", false}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.pair) + (p.vertical ? " vertical" : " horizontal"));
        EXPECT_EQ(KernedBy(path, QString::fromUtf8(p.pair), p.vertical),
                  KernedBy(before, QString::fromUtf8(p.pair), p.vertical));
    }
    // The pair added kerns vertically only, by what was typed.
    EXPECT_EQ(KernedBy(path, QStringLiteral("あつ"), true) - KernedBy(before, QStringLiteral("あつ"), true),
              KernedBy(before, QStringLiteral("たつ"), true) * 25 / 30);
}

} // namespace

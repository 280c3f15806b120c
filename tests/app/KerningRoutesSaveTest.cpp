// No kerning route leaves a font that cannot be saved. In a font whose
// lookups fill the LookupList's reach (kern-overfull.otf), one whose latn
// kerns through a lookup of its own of 16,380 pairs (keep-split-overfull.otf)
// and one that names a pair twice (keep-kern-twice.otf), an outline is
// edited first, then each route is taken as the user takes it: the kerning
// sheet's per-character and class pages, its list import, 文字情報, Ctrl+Z
// and Ctrl+Y. Ctrl+S then saves the font every time, fontTools reads it
// back, and a value the route typed over あ-い shapes as typed: a change a
// save could not write was refused when it was made, and one it could was
// written.

#include "KerningListEdit.h"
#include "KerningOnDisk.h"
#include "KerningRouteSteps.h"
#include "common/TestNameOf.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kRouteSaveRefused = QStringLiteral("GPOSデータが格納容量をオーバーしました。");

class KerningRoutesSave : public KerningRouteStepsTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* FontFixture() const override { return GetParam(); }
};

TEST_P(KerningRoutesSave, EveryRouteLeavesAFontThatSaves)
{
    const QString path = m_doc->GetPathName();
    const QString gposAsRead = GposBytes(path);
    ASSERT_FALSE(gposAsRead.startsWith(QStringLiteral("unreadable")));
    const struct {
        const char* name;
        char16_t outline; // the glyph whose outline is deleted first
        std::function<void()> route;
        bool gposAsRead; // the route changes nothing the font kerns
        int kanaAi = 0;  // あ-い's advance under kana after the route, when it typed one
    } routes[] = {
        {"sheet, OK with nothing changed", u'う', [&] { InKerningSheet([](QWidget*) {}); }, true},
        {"sheet, a pair shown and OK", u'え', [&] { InKerningSheet([](QWidget* s) { TypeInto(s, 1385, QStringLiteral("あい")); }); }, true},
        {"per-character page, あ-い typed over", u'お',
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("あい"), QStringLiteral("-9")); }); }, false, 991},
        {"per-character page, か-き typed", u'け',
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("かき"), QStringLiteral("-60")); }); }, false},
        {"per-character page, vertical か-き typed", u'こ', [&] {
             InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("かき"), QStringLiteral("-11")); }, true);
         }, false},
        {"per-character page, a pair the font lacks", u'さ',
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("ヷヸ"), QStringLiteral("-4")); }); }, false},
        {"class page, a class pair added", u'し', [&] { InKerningSheet(AddClassPairOfNewLeftGroup); }, false},
        {"list import", u'す', [&] {
             InKerningSheet([&](QWidget* s) { ImportEditedList(s, true, {{u'あ', u'い', -21}, {u'や', u'ア', -30}}); });
         }, false, 979},
        {"per-character page, \"-\" alone on あ-い", u'く',
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("あい"), QStringLiteral("-")); }); }, false},
        {"文字情報, palt retyped", u'せ', [&] { RetypePalt(QStringLiteral("-25")); }, false},
        {"Ctrl+Z", u'そ', [&] { pressOnView(Qt::Key_Z, Qt::ControlModifier); }, false},
        {"Ctrl+Y", u'た', [&] { pressOnView(Qt::Key_Y, Qt::ControlModifier); }, false},
    };
    bool gposUntouched = true;
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        EditOutline(route.outline);
        route.route();
        gposUntouched = gposUntouched && route.gposAsRead;
        recorder().clear();
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        for (const auto& message : recorder().messages())
            EXPECT_FALSE(message.text.contains(kRouteSaveRefused)) << message.text.toStdString();
        recorder().clear();
        EXPECT_FALSE(m_doc->IsModified());
        const QString gpos = GposBytes(path);
        EXPECT_FALSE(gpos.startsWith(QStringLiteral("unreadable"))) << gpos.toStdString();
        if (gposUntouched)
            EXPECT_EQ(gpos, gposAsRead);
        if (route.kanaAi != 0)
            EXPECT_TRUE(KernedAdvances(path, {QStringLiteral("kana")}).contains(QStringLiteral("kana あい %1\n").arg(route.kanaAi)))
                << KernedAdvances(path, {QStringLiteral("kana")}).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, KerningRoutesSave,
                         ::testing::Values("kern-overfull.otf", "keep-split-overfull.otf", "keep-kern-twice.otf"),
                         [](const auto& info) {
                             return TestNameOf(info.param);
                         });

} // namespace

// Every lookup is saved as the font holds it. Fonts whose kerning and
// proportional metrics live in lookups of many shapes (stacked, flagged,
// with a mark filtering set, shared with dist, a class subtable before a
// pair subtable, kern only as a required feature, per-script lookups that
// overlap, repeat or differ, an Extension lookup) are edited through the
// routes a user takes, and Ctrl+S saves each time; fontTools and hb-shape
// then find the saved font as the one before, but for what was typed.

#include "KerningRouteSteps.h"
#include "LookupsOnDisk.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

class LookupShapesSave : public KerningRouteStepsTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* FontFixture() const override { return GetParam(); }

    LookupEdit Pair(const char* tag, char16_t first, char16_t second, std::optional<int> value) const
    {
        LookupEdit edit{tag, G(first), G(second), std::nullopt};
        if (value)
            edit.value = QList<int>{*value};
        return edit;
    }
};

TEST_P(LookupShapesSave, OnlyWhatWasTypedChanges)
{
    const QString path = m_doc->GetPathName();
    const QString before = m_dir.filePath(QStringLiteral("before.otf"));
    const struct {
        const char* name;
        std::function<void()> route;
        std::vector<LookupEdit> edits;
    } routes[] = {
        {"per-character page, あ-い typed over",
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("あい"), QStringLiteral("-9")); }); },
         {Pair("kern", u'あ', u'い', -9)}},
        {"per-character page, a pair the font lacks",
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("かく"), QStringLiteral("-4")); }); },
         {Pair("kern", u'か', u'く', -4)}},
        {"per-character page, \"-\" on あ-い",
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("あい"), QStringLiteral("-")); }); },
         {Pair("kern", u'あ', u'い', std::nullopt)}},
        {"per-character page, \"-\" on な-に",
         [&] { InKerningSheet([](QWidget* s) { TypePairValue(s, QStringLiteral("なに"), QStringLiteral("-")); }); },
         {Pair("kern", u'な', u'に', std::nullopt)}},
        {"文字情報, palt advance of あ", [&] { RetypePalt(QStringLiteral("-25")); },
         {LookupEdit{"palt", G(u'あ'), -1, QList<int>{0, -25}}}},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        QFile::remove(before);
        ASSERT_TRUE(QFile::copy(path, before));
        // The kerning command needs a glyph window in front.
        m_doc->ShowGlyph({0, 0, 0, 0, G(u'ん')});
        settle();
        route.route();
        recorder().clear();
        pressOnView(Qt::Key_S, Qt::ControlModifier);
        recorder().clear();
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_TRUE(OnlyTheEditDiffers(before, path, route.edits));
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, LookupShapesSave,
                         ::testing::Values("keep-kern-twice.otf", "lookups-flags.otf", "lookups-shared.otf",
                                           "lookups-classfirst.otf", "lookups-required.otf", "lookups-scripts.otf",
                                           "keep-overlap.otf",
                                           "lookups-classes-full.otf"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace

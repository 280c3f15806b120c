// The document object macros see, driven through a script engine on the real
// main window (offscreen): its point, metrics, code, edit and file members.

#include "AutomationFixture.h"
#include "common/NamedLatinFaces.h"
#include "app/KivrelDocAuto.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"
#include "platform/FontCatalog.h"

#include <QDir>
#include <QFontDatabase>
#include <QProcess>

namespace {

// Runs macro script against a live application and checks each result twice where it can: in the
// error number or value the script gets, and in the C++ document, view or saved file behind it.
// The document tests start from openShowing(), which leaves one glyph of a writable font copy on
// show, and outline() then reads that glyph's points directly. Script calls build on one another,
// since the engine, the script variable "doc" and the shown glyph persist through a test. settle()
// stands between calls that switch the glyph or window and the checks that read view(). A second
// fixture covers opening installed fonts and quitting.
class DocumentAutomation : public AutomationTest {
protected:
    // A copy of aj1-small.otf opened by the macro, its script object as
    // "doc", showing a character.
    CKivrelDoc* openShowing(uint32_t unicode)
    {
        // The copy lives in the test's own folder because several tests save over the font; the
        // shared fixture must stay as it is.
        const QString path = m_dir.filePath("aj1-small.otf");
        if (!QFile::copy(FixturePath("aj1-small.otf"), path))
            return nullptr;
        // QFile::copy carries the source's permissions over, so a read-only fixture would give a
        // copy that Save could not write.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // Code type 2 is Unicode. "var doc" makes a global of the engine, so later evaluate()
        // calls in the same test reach this document by that name.
        evaluate(QStringLiteral("var doc = Application.OpenFile('%1'); doc.SetCode2(2, %2, false, false);").arg(path).arg(unicode));
        settle();
        return qobject_cast<CKivrelDoc*>(state().pCurrentDoc.data());
    }
    int number(const QString& expression) { return evaluate(expression).toInt(); }
    // A reference into the live document, not a copy: after the macro shows another glyph, a new
    // call returns that glyph's points. Tests that compare with an earlier state copy the vector
    // first. It needs a glyph window in front, since it goes through view().
    const std::vector<CGlyphPoint>& outline(CKivrelDoc& doc) { return doc.m_CharData[size_t(view()->GetShownGlyph())].m_Outline; }
    void TearDown() override
    {
        // Cleared before the base class tears down, so nothing a test left recorded is still there
        // when that code runs.
        recorder().clear();
        AutomationTest::TearDown();
    }
};

// Runs fontTools on a saved font; the script's printed line.
QString FontTools(const QString& script, const QString& font)
{
    // The prologue loads the font as "f" from argv[1], so a script only has to print. Only
    // standard output is read: a script that fails before printing gives an empty string, which
    // then fails the caller's comparison. Trimming drops the final newline but keeps the ones
    // between printed lines.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n" + script, font});
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Checks AddPoint as a state machine over the last contour. The flags a macro passes are 1 for an
// on-curve point, 2 for a contour start and 4 for a contour end, so 3 is an on-curve start and 5
// an on-curve end.
TEST_F(DocumentAutomation, AddPointKeepsContoursWellFormed)
{
    CKivrelDoc* doc = openShowing(0x20); // the space: an empty glyph
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(number("doc.TotalPoint"), 0);
    // The rows depend on their order: each call meets the contour the accepted calls before it
    // left. A refused call must leave the total as it was, for example 2 before and after error
    // 2017.
    struct Step {
        const char* call;
        int error;
        int total;
    } steps[] = {
        {"doc.AddPoint(0, 0, 0)", 0, 1},        // the first point starts a contour whatever flags say
        {"doc.AddPoint(10, 0, 2)", 2001, 1},    // a start while the contour is open
        {"doc.AddPoint(10, 0, 4)", 2002, 1},    // an end right after the start
        {"doc.AddPoint(10, 0, 0)", 0, 2},       // one control point ...
        {"doc.AddPoint(20, 0, 1)", 2017, 2},    // ... needs its pair
        {"doc.AddPoint(20, 10, 0)", 0, 3},      // the pair
        {"doc.AddPoint(30, 20, 0)", 2016, 3},   // no third control point
        {"doc.AddPoint(20, 20001, 5)", 2010, 3},// outside the edit range
        {"doc.AddPoint(0, 20, 5)", 0, 4},       // the end closes the contour
        {"doc.AddPoint(50, 50, 4)", 0, 5},      // after a closed contour a new one starts
    };
    for (const Step& step : steps) {
        EXPECT_EQ(errorNumber(step.call), step.error) << step.call;
        EXPECT_EQ(number("doc.TotalPoint"), step.total) << step.call;
    }
    // Index 0 was added with flags 0 and index 4 with flags 4, yet both are stored as 0x0101, an
    // on-curve start: the state of the outline overrides the flags passed in. Index 3 is the
    // closing point, stored as 0x0201.
    EXPECT_EQ(outline(*doc)[0].flags, 0x0101);
    EXPECT_EQ(outline(*doc)[3].flags, 0x0201);
    EXPECT_EQ(outline(*doc)[4].flags, 0x0101);
    // The same stored 0x0101 reads back as 3, that is 1 for on-curve plus 2 for start, so the
    // macro's flag values differ from the stored ones.
    EXPECT_EQ(number("doc.GetPointFlags(4)"), 3);
    // The last contour is open: the members that need closed contours refuse.
    for (const char* call : {"doc.SelectAll()", "doc.Select(0, 1)", "doc.Delete()", "doc.Reverse()", "doc.Cut()",
                             "doc.Paste()", "doc.DeleteOverlapOutline()"})
        EXPECT_EQ(errorNumber(call), 2003) << call;
}

TEST_F(DocumentAutomation, PointsShowOnlyTheirInterfaceFlags)
{
    CKivrelDoc* doc = openShowing(0x3042);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(errorNumber("doc.SelectAll()"), 0);
    // Proves the internal selection flag really is set, as otherwise the masks below would pass
    // without having anything to hide.
    ASSERT_TRUE(outline(*doc)[0].HasFlag(PointFlag::Selected));
    const int total = number("doc.TotalPoint");
    ASSERT_GT(total, 0);
    // ~7 masks off the three interface bits 1, 2 and 4; anything left over would be an internal
    // flag leaking out. Both ways of reading flags are checked.
    for (int i = 0; i < total; ++i) {
        EXPECT_EQ(number(QString("doc.GetPointFlags(%1) & ~7").arg(i)), 0) << i;
        EXPECT_EQ(number(QString("doc.GetPoint2(%1).flags & ~7").arg(i)), 0) << i;
    }
    // TotalPoint is one past the last valid index, so it is the smallest index that must be
    // refused.
    EXPECT_EQ(errorNumber("doc.GetPointX(doc.TotalPoint)"), 2008);
    EXPECT_EQ(errorNumber("doc.GetPoint2(doc.TotalPoint)"), 2008);
    ASSERT_EQ(errorNumber("doc.UnSelectAll()"), 0);
    EXPECT_FALSE(outline(*doc)[0].HasFlag(PointFlag::Selected));
}

TEST_F(DocumentAutomation, MovesStayInsideTheEditRange)
{
    CKivrelDoc* doc = openShowing(0x3042);
    ASSERT_NE(doc, nullptr);
    // A copy, because outline() refers to the points that the moves below change.
    const std::vector<CGlyphPoint> before = outline(*doc);
    EXPECT_EQ(errorNumber("doc.MovePoint(0, 20001, 0)"), 2010);
    EXPECT_EQ(errorNumber("doc.MovePoint(0, 0, -20001)"), 2010);
    EXPECT_EQ(errorNumber("doc.MovePoint(0, NaN, 0)"), 2010);
    EXPECT_EQ(errorNumber("doc.MovePoint(doc.TotalPoint, 0, 0)"), 2008);
    // None of the refused moves may mark the document as changed.
    EXPECT_TRUE(evaluate("doc.Saved").toBool());
    // The limits themselves are allowed: 20000 passes where 20001 was refused above. The move sets
    // absolute coordinates and leaves the point's flags alone.
    ASSERT_EQ(errorNumber("doc.MovePoint(0, -20000, 20000)"), 0);
    EXPECT_EQ(outline(*doc)[0].x, -20000);
    EXPECT_EQ(outline(*doc)[0].y, 20000);
    EXPECT_EQ(outline(*doc)[0].flags, before[0].flags);

    // Select the moved point and its neighbour: one of them would leave the range.
    ASSERT_EQ(errorNumber("doc.Select(0, 1)"), 0);
    // Point 0 sits at y 20000, so a step of 1 would take it to 20001. The move is all or nothing:
    // its neighbour, which had room, must stay where it was too.
    EXPECT_EQ(errorNumber("doc.MoveSelectedPoint(0, 1)"), 2010);
    EXPECT_EQ(outline(*doc)[1].y, before[1].y);
    // This move is relative, so y goes from 20000 to 19995. Point 2 is not selected and keeps its
    // x.
    ASSERT_EQ(errorNumber("doc.MoveSelectedPoint(5, -5)"), 0);
    EXPECT_EQ(outline(*doc)[0].y, 19995);
    EXPECT_EQ(outline(*doc)[1].x, before[1].x + 5);
    EXPECT_EQ(outline(*doc)[2].x, before[2].x);
    EXPECT_FALSE(evaluate("doc.Saved").toBool());
}

// Covers the two-sided setter: new bearings shift the outline and recompute the advance, and a
// value that breaks either range changes nothing.
TEST_F(DocumentAutomation, SideBearingsMoveTheOutlineWithinTheRanges)
{
    CKivrelDoc* doc = openShowing(0x41); // proportional "A"
    ASSERT_NE(doc, nullptr);
    const int lsb = number("doc.LeftSideBearing"), rsb = number("doc.RightSideBearing"), width = number("doc.Width");
    EXPECT_EQ(lsb, 80);
    const std::vector<CGlyphPoint> before = outline(*doc);
    EXPECT_EQ(errorNumber("doc.SetLeftRightSideBearing(50, 30000)"), 2010); // advance beyond 30000
    EXPECT_EQ(errorNumber(QString("doc.SetLeftRightSideBearing(50, %1)").arg(-width)), 2010); // advance below 0
    // The left edge would land at 19990, within the range, but the letter is wider than the 10
    // units left before 20000. The advance stays below 30000, so only the point range can refuse
    // this.
    EXPECT_EQ(errorNumber("doc.SetLeftRightSideBearing(19990, 0)"), 2010);   // points beyond the edit range
    EXPECT_EQ(errorNumber("doc.SetLeftRightSideBearing(1e300, -1e300)"), 2010);
    EXPECT_EQ(outline(*doc)[0].x, before[0].x);
    EXPECT_EQ(number("doc.Width"), width);
    EXPECT_TRUE(evaluate("doc.Saved").toBool());

    // The left bearing goes from 80 to 50, so points shift by -30. The advance is the ink width,
    // which is the old width less both old bearings, plus 50 + 60 = 110.
    ASSERT_EQ(errorNumber("doc.SetLeftRightSideBearing(50, 60)"), 0);
    EXPECT_EQ(number("doc.LeftSideBearing"), 50);
    EXPECT_EQ(number("doc.RightSideBearing"), 60);
    EXPECT_EQ(number("doc.Width"), width - lsb - rsb + 110);
    EXPECT_EQ(outline(*doc)[0].x, before[0].x - 30);

    evaluate("doc.SetCode2(2, 0x3042, false, false)");
    EXPECT_EQ(errorNumber("doc.SetLeftRightSideBearing(50, 50)"), 2005); // fixed width
    evaluate("doc.SetCode2(2, 0x20, false, false)");
    EXPECT_EQ(errorNumber("doc.SetLeftRightSideBearing(50, 50)"), 2007); // no outline
}

// Follows a changed ascent into the saved file, where the vertical origins and three separate
// tables must all agree with it.
TEST_F(DocumentAutomation, AscentMovesEveryVerticalOrigin)
{
    CKivrelDoc* doc = openShowing(0x3042);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(number("doc.Ascent"), 880);
    // The rows probe just outside the limits, 499 and 1201 for the ascent, 501 and -1 for the
    // descent. The two accepted values come last and are what gets saved. Setting the ascent to
    // 900 must not pull the descent away from 0, so the two are held independently.
    struct Case {
        const char* call;
        int error;
    } cases[] = {{"doc.Ascent = 499", 2010}, {"doc.Ascent = 1201", 2010}, {"doc.Descent = 501", 2010},
                 {"doc.Descent = -1", 2010}, {"doc.Descent = 0", 0},      {"doc.Ascent = 900", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(errorNumber(c.call), c.error) << c.call;
    EXPECT_EQ(number("doc.Ascent"), 900);
    EXPECT_EQ(number("doc.Descent"), 0);
    ASSERT_EQ(errorNumber("doc.Save()"), 0);
    ASSERT_FALSE(doc->IsModified());
    // The default origin equals the new ascent of 900, while glyphs with an origin of their own
    // keep separate records. The ascent must then read the same in hhea and in both OS/2 pairs,
    // and so must the descent.
    EXPECT_EQ(FontTools("v = f['VORG']\nprint(v.defaultVertOriginY, sorted(v.VOriginRecords.values()))\n"
                        "print(f['hhea'].ascent, f['OS/2'].sTypoAscender, f['OS/2'].usWinAscent)\n"
                        "print(f['hhea'].descent, f['OS/2'].sTypoDescender, f['OS/2'].usWinDescent)",
                        doc->GetPathName()),
              QStringLiteral("900 [840, 850, 860, 870, 880, 920]\n900 900 900\n0 0 0"));
}

TEST_F(DocumentAutomation, CodesOfTheShownGlyph)
{
    CKivrelDoc* doc = openShowing(0x3042);
    ASSERT_NE(doc, nullptr);
    // One glyph seen through the code types: 0 is Shift-JIS, 1 is JIS, 2 is Unicode and 3 is the
    // glyph index. Type 4 is the first one out of range, refused both when reading and when
    // setting.
    struct Case {
        const char* call;
        int value;
    } cases[] = {{"doc.GetCode(0)", 0x82A0}, {"doc.GetCode(1)", 0x2422}, {"doc.GetCode2(2)", 0x3042},
                 {"doc.GetCode(3)", 843},    {"doc.IsVertical()", 0},    {"doc.Height", 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(number(c.call), c.value) << c.call;
    EXPECT_EQ(errorNumber("doc.GetCode(4)"), 2011);
    EXPECT_EQ(errorNumber("doc.SetCode2(4, 0x3042, false, false)"), 2011);

    // The third argument asks for the vertical form, which is a glyph of its own, 7887.
    ASSERT_EQ(errorNumber("doc.SetCode2(2, 0x3001, true, false)"), 0);
    settle();
    EXPECT_EQ(view()->GetShownGlyph(), 7887);
    // GetCode reports the vertical state through the optional object's "value" as well, since a
    // script call has only one return value; it must agree with IsVertical().
    EXPECT_TRUE(evaluate("var out = {}; doc.GetCode(2, out); out.value && doc.IsVertical()").toBool());

    // The second argument is a variation selector. The font has a form for 0xE0101 with this
    // character; for 0xE0105 it has none, and the call is refused instead of falling back to the
    // plain glyph.
    ASSERT_EQ(errorNumber("doc.SetCode3(0x845B, 0xE0101, false, false)"), 0);
    settle();
    EXPECT_EQ(view()->GetShownGlyph(), 7652);
    EXPECT_EQ(errorNumber("doc.SetCode3(0x845B, 0xE0105, false, false)"), 2006);
}

// A Type 1 font's glyph, read as a code of each type, is shown again by that
// code: its encoding's code goes out as Shift-JIS, JIS or Unicode and comes
// back the same way.
TEST_F(DocumentAutomation, EachCodeTypeOfAType1GlyphShowsItAgain)
{
    CKivrelDoc* doc = open(FixturePath("NimbusSans-Regular.pfa"));
    ASSERT_TRUE(doc && view());
    ASSERT_TRUE(doc->m_bType1Mode);
    evaluate("var doc = Application.ActiveDocument;");
    for (const uint32_t encoded : {0x41u, 0xA1u}) { // A and ¡ of the standard encoding
        const uint16_t glyph = doc->GetGlyphIndex(encoded, 0, CodeKind::ShiftJis, 0);
        ASSERT_TRUE(doc->IsValidGlyph(glyph)) << encoded;
        for (const int type : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "code " << encoded << ", type " << type);
            // Goes back to the glyph by index at the start of every round, so each code type is
            // tried from the same place.
            ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, glyph}));
            settle();
            // Between reading the code and using it the script shows glyph 0. Without that detour
            // the final check would pass even if SetCode did nothing, because the right glyph
            // would still be on show.
            EXPECT_EQ(errorNumber(QStringLiteral("var c = doc.GetCode(%1); doc.SetCode2(3, 0, false, false);"
                                                 "doc.SetCode(%1, c, false)").arg(type)),
                      0);
            settle();
            EXPECT_EQ(view()->GetShownGlyph(), glyph);
        }
    }
}

// Steps by glyph index from 843: one forward to 844, then two back to 842. Both ends of the
// behaviour are covered, the last glyph and a requested stop.
TEST_F(DocumentAutomation, ViewNextCodeWalksTheGlyphsAndStops)
{
    CKivrelDoc* doc = openShowing(0x3042);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(errorNumber("doc.ViewNextCode()"), 0);
    settle();
    EXPECT_EQ(view()->GetShownGlyph(), 844);
    ASSERT_EQ(errorNumber("doc.ViewPreviousCode(); doc.ViewPreviousCode()"), 0);
    settle();
    EXPECT_EQ(view()->GetShownGlyph(), 842);
    // Jumps straight to the last index, which is the glyph count less 1. Stepping on from there
    // raises 2009 in the script and must not put a message on the screen.
    evaluate(QStringLiteral("doc.SetCode2(3, %1, false, false)").arg(doc->m_CharData.size() - 1));
    EXPECT_EQ(errorNumber("doc.ViewNextCode()"), 2009);
    EXPECT_TRUE(NothingShown());
    // A step back from the last glyph has somewhere to go, so error 3000 can only come from the
    // stop request. The flag is application state and not the document's, so it is put back by
    // hand.
    state().bMacroStopRequest = true;
    EXPECT_EQ(errorNumber("doc.ViewPreviousCode()"), 3000);
    state().bMacroStopRequest = false;
}

TEST_F(DocumentAutomation, EditMembersRunTheEditCommands)
{
    CKivrelDoc* doc = openShowing(0x20);
    ASSERT_NE(doc, nullptr);
    // Two overlapping boxes become one contour.
    ASSERT_EQ(errorNumber("doc.AddPoint(0, 0, 3); doc.AddPoint(200, 0, 1); doc.AddPoint(200, 200, 1);"
                          "doc.AddPoint(0, 200, 5); doc.AddPoint(100, 100, 3); doc.AddPoint(300, 100, 1);"
                          "doc.AddPoint(300, 300, 1); doc.AddPoint(100, 300, 5);"),
              0);
    ASSERT_EQ(errorNumber("doc.DeleteOverlapOutline()"), 0);
    int ends = 0;
    for (const CGlyphPoint& point : outline(*doc))
        ends += point.HasFlag(PointFlag::ContourEnd) ? 1 : 0;
    // The boxes span 0 to 200 and 100 to 300 on both axes. Their union has the six corners that
    // lie outside the other box plus the two crossings at (200, 100) and (100, 200), which makes 8
    // points in one contour.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(outline(*doc).size(), 8u);

    ASSERT_EQ(errorNumber("doc.SelectAll(); doc.Delete()"), 0);
    EXPECT_EQ(number("doc.TotalPoint"), 0);
}

TEST_F(DocumentAutomation, MembersNeedAGlyphWindow)
{
    ASSERT_NE(openShowing(0x3042), nullptr);
    // A bitmap window in front: the glyph members refuse.
    ASSERT_NE(main().OpenBitmapDocument(scanImage()), nullptr);
    settle();
    // The two checks together set up the case: a child window is active, but it is not a glyph
    // window. With no child window at all the members answer differently, as the next test shows.
    ASSERT_EQ(view(), nullptr);
    ASSERT_NE(main().MDIGetActive(), nullptr);
    for (const char* call : {"doc.GetPointX(0)", "doc.AddPoint(0, 0, 0)", "doc.SelectAll()", "doc.ViewNextCode()",
                             "doc.GetCode(2)", "doc.IsVertical()", "doc.Save()", "doc.CloseAskSave()"})
        EXPECT_EQ(errorNumber(call), 2014) << call;
    EXPECT_EQ(errorNumber("doc.UnitsPerEm"), 0) << "a member without glyph checks";
    // Activate brings the font's window back to the front.
    ASSERT_EQ(errorNumber("doc.Activate()"), 0);
    settle();
    EXPECT_NE(view(), nullptr);
}

TEST_F(DocumentAutomation, WithoutAChildWindowMembersAnswerQuietly)
{
    // A document of no window, the main window without child windows.
    CKivrelDoc lone;
    // A value other than zero, so the last check can tell a member that still reads the document
    // from the quiet zeros of the others.
    lone.m_head.unitsPerEm = 1000;
    evaluate("0");
    m_engine->globalObject().setProperty("lone", m_engine->newQObject(CKivrelDocAuto::Of(lone)));
    ASSERT_EQ(main().MDIGetActive(), nullptr);
    for (const char* call : {"lone.IsVertical()", "lone.TotalPoint", "lone.GetPointX(0)", "lone.GetCode(2)",
                             "lone.CloseAskSave()", "lone.Width"})
        EXPECT_EQ(evaluate(call).toInt(), 0) << call;
    EXPECT_FALSE(evaluate("lone.IsVertical()").toBool());
    EXPECT_EQ(evaluate("lone.UnitsPerEm").toInt(), 1000);
}

TEST_F(DocumentAutomation, SaveAsMovesTheFontToTheNewFile)
{
    CKivrelDoc* doc = openShowing(0x3042);
    ASSERT_NE(doc, nullptr);
    // Three points that form a closed contour, giving the document a change to save: flags 3 start
    // it, 1 continues it and 5 ends it.
    evaluate("doc.AddPoint(0, 0, 3); doc.AddPoint(10, 0, 1); doc.AddPoint(10, 10, 5);");
    const QString target = m_dir.filePath("copy.otf");
    ASSERT_EQ(errorNumber("doc.SaveAs('" + target + "')"), 0);
    EXPECT_TRUE(QFile::exists(target));
    // After SaveAs the document belongs to the new file and counts as saved, and fontTools
    // confirms that the file holds as many glyphs as the document in memory.
    EXPECT_EQ(evaluate("doc.FullName").toString(), target);
    EXPECT_TRUE(evaluate("doc.Saved").toBool());
    EXPECT_EQ(FontTools("print(len(f.getGlyphOrder()))", target), QString::number(doc->m_CharData.size()));

    // Closing with a new path saves there first.
    const QString last = m_dir.filePath("last.otf");
    // The extra point makes the document modified again, so the close has something to write
    // before the window goes.
    evaluate("doc.AddPoint(20, 20, 3); doc.Close(true, '" + last + "')");
    settle();
    EXPECT_TRUE(QFile::exists(last));
    EXPECT_EQ(documentCount(0), 0);
}

// Close(true) must not lose work: if the save fails, the document stays open and still modified.
// Close(false) afterwards shows that the same document can be closed once the changes are given
// up.
TEST_F(DocumentAutomation, CloseWithAFailedSaveKeepsTheFontOpen)
{
    CKivrelDoc* doc = openChangedFontThatCannotBeSaved();
    ASSERT_NE(doc, nullptr);
    evaluate("doc.Close(true)");
    settle();
    EXPECT_EQ(documentCount(0), 1);
    EXPECT_TRUE(doc->IsModified());
    recorder().clear();

    // Dropping the changes closes it.
    evaluate("doc.Close(false)");
    settle();
    EXPECT_EQ(documentCount(0), 0);
}

// Tests of the application object. A test may put a font in the user's font folder; m_installed
// remembers its path, and stays empty when nothing was installed.
class ApplicationAutomation : public AutomationTest {
protected:
    void TearDown() override
    {
        recorder().clear();
        // The base class goes first, and only then is the installed file deleted, so it outlasts
        // the base teardown. The reload after the deletion keeps the catalog from listing a font
        // that is gone.
        AutomationTest::TearDown();
        if (!m_installed.isEmpty()) {
            QFile::remove(m_installed);
            FontCatalog::Reload();
        }
    }
    // Installs a fixture in the user's font folder, where the font
    // configuration finds it.
    void install(const QString& fixture)
    {
        // Relies on XDG_DATA_HOME being set: with an empty variable the path would become "/fonts"
        // at the root.
        const QString folder = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/fonts";
        QDir().mkpath(folder);
        // Stored before the copy, so TearDown cleans up even if a later step of the install fails.
        m_installed = folder + "/" + fixture;
        // QFile::copy refuses to overwrite, so a file left by an interrupted run has to go first.
        QFile::remove(m_installed);
        ASSERT_TRUE(QFile::copy(FixturePath(fixture), m_installed));
        FontCatalog::Reload();
    }
    QString m_installed;
};

// The font is found by full name, and the document opened is the very file GetFontFilePath
// reports. Asking for it again while it is open gives error 1000.
TEST_F(ApplicationAutomation, OpenInstalledFontResolvesAFullName)
{
    const QString path = evaluate("Application.GetFontFilePath('URWGothic-Demi')").toString();
    ASSERT_TRUE(path.endsWith("/URWGothic-Demi.otf")) << path.toStdString();
    ASSERT_TRUE(evaluate("Application.OpenInstalledFont('URWGothic-Demi')").isQObject());
    EXPECT_EQ(evaluate("Application.ActiveDocument.FullName").toString(), path);
    EXPECT_EQ(errorNumber("Application.OpenInstalledFont('URWGothic-Demi')"), 1000);
}

TEST_F(ApplicationAutomation, OpenInstalledFontPicksTheNamedFaceOfACollection)
{
    install("collection.ttc");
    // The second face, known to the font list by its English name only: no
    // face dialog is asked.
    ASSERT_TRUE(evaluate("Application.OpenInstalledFont('KivrelTest Collection Gothic')").isQObject());
    auto* doc = qobject_cast<CKivrelDoc*>(state().pCurrentDoc.data());
    ASSERT_NE(doc, nullptr);
    // Face indexes start at 0, so 1 is the second face.
    EXPECT_EQ(doc->m_ttc.faceIndex, 1u);
    EXPECT_EQ(doc->GetPathName(), m_installed);
    // The requested face name is held in the application state during the open; it must be empty
    // afterwards, or it could affect the next font opened.
    EXPECT_TRUE(state().automationFaceName.isEmpty());
}

TEST_F(ApplicationAutomation, OpenInstalledFontWithAFaceTheCollectionLacksFails)
{
    install("collection.ttc");
    // The file is found by its family, but no face carries that full name.
    EXPECT_EQ(errorNumber("Application.OpenInstalledFont('KivrelTest Collection')"), 1001);
    EXPECT_EQ(documentCount(0), 0);
}

TEST_F(ApplicationAutomation, QuitPostsTheExit)
{
    evaluate("Application.Quit()");
    EXPECT_TRUE(main().isVisible()) << "posted, not run at once";
    settle();
    EXPECT_FALSE(main().isVisible());
}

TEST_F(DocumentAutomation, OutlinesComeFromAnImageAndFromAnInstalledFont)
{
    CKivrelDoc* doc = openShowing(0x20);
    ASSERT_NE(doc, nullptr);
    // Type 3 is a glyph index, which PasteFont refuses with 2011 although GetCode and SetCode2
    // accept it.
    EXPECT_EQ(errorNumber("doc.PasteFont('IPAexGothic', 3, 843)"), 2011);
    ASSERT_EQ(errorNumber("doc.PasteFont('IPAexGothic', 2, 0x3042)"), 0);
    const int pasted = number("doc.TotalPoint");
    EXPECT_GT(pasted, 20);
    // The same character by its JIS code adds the same points again.
    ASSERT_EQ(errorNumber("doc.UnSelectAll(); doc.PasteFont('IPAexGothic', 1, 0x2422)"), 0);
    // Pasting appends to the outline and does not replace it, so the same character pasted twice
    // gives exactly double the points.
    EXPECT_EQ(number("doc.TotalPoint"), 2 * pasted);

    ASSERT_EQ(errorNumber("doc.ImportBMPFile('" + scanImage() + "')"), 0);
    settle();
    EXPECT_GT(doc->m_CharData[doc->GetGlyphIndex(0x20, 0, 3, 0)].m_Outline.size(), size_t(2 * pasted));
}

// The outline macro takes each character from the face that draws it: an
// installed Latin face's letters from itself, the kanji it lacks from the
// Japanese face of its kind, whichever of its names the macro gives.
TEST_F(DocumentAutomation, PasteFontTakesEachCharacterFromTheFaceThatDrawsIt)
{
    CKivrelDoc* doc = openShowing(0x20);
    ASSERT_NE(doc, nullptr);
    const NamedLatinFaces named;
    ASSERT_TRUE(named.added());
    // Empties the glyph before pasting, so the returned list holds the points of this one paste.
    // Only coordinates are kept, as those are what the faces are compared by.
    const auto pasted = [&](const char* face, char32_t character) {
        evaluate("doc.SelectAll(); doc.Delete();");
        EXPECT_EQ(errorNumber(QStringLiteral("doc.PasteFont('%1', 2, %2)").arg(QString::fromUtf8(face)).arg(uint(character))), 0);
        std::vector<std::pair<int, int>> points;
        for (const CGlyphPoint& p : outline(*doc))
            points.emplace_back(p.x, p.y);
        return points;
    };
    // The Baekmuk rows need fonts that may not be installed; the others run either way.
    const bool twoLanguages = QFontDatabase::hasFamily(QStringLiteral("Baekmuk Batang"));
    const struct {
        const char* face;
        char32_t character;
        const char* drawnBy;
        bool namedInTwoLanguages;
    } rows[] = {
        {"DejaVu Sans", U'込', "Noto Sans CJK JP", false}, {"DejaVu Serif", U'込', "Noto Serif CJK JP", false},
        {"Nimbus Roman", U'込', "Noto Serif CJK JP", false}, {"Nimbus Sans", U'A', "Nimbus Sans", false},
        {"KivrelTest Serif", U'込', "Noto Serif CJK JP", false},
        {"KivrelTest Sans Serif", U'込', "Noto Sans CJK JP", false},
        {"Microsoft Sans Serif", U'込', "Noto Sans CJK JP", false},
        {"Baekmuk Batang", U'込', "Noto Serif CJK JP", true}, {"백묵 바탕", U'込', "Noto Serif CJK JP", true},
        {"Baekmuk Dotum", U'込', "Noto Sans CJK JP", true}, {"백묵 돋움", U'込', "Noto Sans CJK JP", true},
    };
    for (const auto& row : rows) {
        if (row.namedInTwoLanguages && !twoLanguages)
            continue;
        SCOPED_TRACE(row.face);
        const auto expected = pasted(row.drawnBy, row.character);
        // Two empty outlines would compare equal, so the reference face has to have drawn
        // something.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(pasted(row.face, row.character), expected) << "from " << row.drawnBy;
    }
    // Placed after the loop so that the remaining rows have run before the test reports itself as
    // skipped.
    if (!twoLanguages)
        GTEST_SKIP() << "fonts-baekmuk is not installed: the faces named in two languages were left out";
}

// A round trip through a CSV file: export the glyph, empty it, import the file and compare point
// by point with the copy taken at the start.
TEST_F(DocumentAutomation, GlyphCsvFilesGoOutAndComeBack)
{
    CKivrelDoc* doc = openShowing(0x3042);
    ASSERT_NE(doc, nullptr);
    const std::vector<CGlyphPoint> before = outline(*doc);
    ASSERT_FALSE(before.empty());
    const QString csv = m_dir.filePath("a.csv");
    ASSERT_EQ(errorNumber("doc.ExportCSVFile('" + csv + "', true)"), 0);
    ASSERT_TRUE(QFile::exists(csv));
    // Into an emptied glyph, the file gives the same contours back.
    evaluate("doc.SelectAll(); doc.Delete();");
    ASSERT_TRUE(outline(*doc).empty());
    ASSERT_EQ(errorNumber("doc.ImportCSVFile('" + csv + "')"), 0);
    const std::vector<CGlyphPoint>& after = outline(*doc);
    // An assertion and not an expectation, because the loop below indexes both vectors by the same
    // i.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].x == before[i].x && after[i].y == before[i].y) << i;
    // A file that is not there is no error and says nothing: the glyph stays.
    ASSERT_EQ(errorNumber("doc.ImportCSVFile('" + m_dir.filePath("missing.csv") + "')"), 0);
    EXPECT_EQ(outline(*doc).size(), before.size());
    EXPECT_TRUE(recorder().empty());
}

} // namespace

/*
 * Checks the property-list reader in two layers. The first parses whole XML documents, from a
 * string or from a file, into a tree of PlistValue nodes, then walks it with find() and the typed
 * getters. The second feeds the brace notation found inside string values, such as {1,2} or
 * {{1,2},{3,4}}, to the point, size and rectangle parsers. Both layers pin down failure as well as
 * success: a bad document gives a value of type None plus a log message, and bad brace text gives
 * false.
 */
#include "engine/internal/Plist.h"

#include <gtest/gtest.h>

#include "tests/render/RenderTestSupport.h"

namespace {

using engine::PlistValue;

// Supplies the XML header and the plist element, so a case spells out only its body. With an empty
// body it gives a well-formed plist that holds no value, which the bad-input test relies on.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

TEST(Plist, ReadsEveryKindOfValueUnderItsKey) {
    const PlistValue root = engine::parsePlist(wrap(R"(<dict>
        <key>name</key><string>main_rope.png</string>
        <key>count</key><integer>-42</integer>
        <key>density</key><real>0.25</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>empty</key><string></string>
    </dict>)"));
    ASSERT_TRUE(root.isDict());
    // Six pairs: the line breaks and spaces between the elements must not turn into entries.
    // ASSERT stops the test here, since dict[0] below needs a non-empty list.
    ASSERT_EQ(root.dict.size(), 6u);
    EXPECT_EQ(root.dict[0].first, "name");  // file order is kept
    EXPECT_EQ(root.find("name")->asString(), "main_rope.png");
    EXPECT_EQ(root.find("count")->type, PlistValue::Type::Integer);
    EXPECT_EQ(root.find("count")->integer, -42);
    EXPECT_DOUBLE_EQ(root.find("count")->asNumber(), -42.0);
    EXPECT_DOUBLE_EQ(root.find("density")->asNumber(), 0.25);
    // The fallback passed is the opposite of the stored value, so a getter that merely returned
    // its fallback would fail.
    EXPECT_TRUE(root.find("yes")->asBool(false));
    EXPECT_FALSE(root.find("no")->asBool(true));
    // The type is checked as well because asString() also gives "" for a value that is not a
    // string, so the text alone would not prove that an empty string was read.
    EXPECT_EQ(root.find("empty")->type, PlistValue::Type::String);
    EXPECT_EQ(root.find("empty")->asString(), "");
    EXPECT_EQ(root.find("missing"), nullptr);
}

TEST(Plist, WrongKindsFallBack) {
    const PlistValue root = engine::parsePlist(wrap("<dict><key>s</key><string>7</string></dict>"));
    const PlistValue* s = root.find("s");
    ASSERT_NE(s, nullptr);
    // The string holds "7", yet the fallback 3.0 comes back: text is not converted to a number.
    EXPECT_DOUBLE_EQ(s->asNumber(3.0), 3.0);
    EXPECT_TRUE(s->asBool(true));
    EXPECT_EQ(root.asString(), "");
    EXPECT_EQ(s->find("x"), nullptr);  // not a dict
}

TEST(Plist, NestsDictsAndArrays) {
    const PlistValue root = engine::parsePlist(wrap(R"(<dict>
      <key>bodies</key><dict>
        <key>shape</key><dict>
          <key>polygons</key><array>
            <array><string>{0,0}</string><string>{1,0}</string><string>{0,1}</string></array>
            <array><string>{2,2}</string></array>
          </array>
        </dict>
      </dict>
    </dict>)"));
    // Steps through two levels with a guard, so a missing "bodies" ends in the failed ASSERT below
    // and not in a null dereference. The same pointer then moves on from the shape to its
    // polygons.
    const PlistValue* polygons = root.find("bodies") ? root.find("bodies")->find("shape") : nullptr;
    ASSERT_NE(polygons, nullptr);
    polygons = polygons->find("polygons");
    ASSERT_NE(polygons, nullptr);
    ASSERT_TRUE(polygons->isArray());
    ASSERT_EQ(polygons->array.size(), 2u);
    ASSERT_EQ(polygons->array[0].array.size(), 3u);
    EXPECT_EQ(polygons->array[0].array[1].asString(), "{1,0}");
    EXPECT_EQ(polygons->array[1].array[0].asString(), "{2,2}");
}

TEST(Plist, BadInputGivesNothingAndSaysSo) {
    const struct {
        const char* what;
        // A std::string and not a pointer, because wrap() returns a temporary whose text has to
        // outlive the table's initialisation.
        std::string xml;
    } cases[] = {
        {"broken XML", "<plist><dict><key>a</key>"},
        {"not a plist", "<?xml version=\"1.0\"?><html><body/></html>"},
        {"empty plist", wrap("")},
        {"empty text", ""},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so a message logged for an earlier one cannot satisfy the
        // check.
        render_test::LogCapture log;
        const PlistValue root = engine::parsePlist(c.xml);
        EXPECT_EQ(root.type, PlistValue::Type::None) << c.what;
        EXPECT_NE(log.text().find("Plist:"), std::string::npos) << c.what;
    }
}

TEST(Plist, LoadsAFileAndLogsAMissingOne) {
    testing_support::TempDir dir;
    render_test::writeText(dir.file("a.plist"),
                           wrap("<array><integer>1</integer><integer>2</integer></array>"));
    const PlistValue root = engine::loadPlistFile(dir.file("a.plist"));
    ASSERT_TRUE(root.isArray());
    EXPECT_EQ(root.array.size(), 2u);

    // Capturing starts only after the good file has loaded, so the text searched comes from the
    // missing one.
    render_test::LogCapture log;
    EXPECT_EQ(engine::loadPlistFile(dir.file("none.plist")).type, PlistValue::Type::None);
    EXPECT_NE(log.text().find("none.plist"), std::string::npos);
}

TEST(PlistStrings, PointsAndSizes) {
    const struct {
        const char* text;
        bool ok;
        // Compared only where ok is true. In the last case 1e39 is beyond the largest float, about
        // 3.4e38, so it would become infinity and is refused like a written inf.
        float x, y;
    } cases[] = {
        {"{0,0}", true, 0, 0},
        {"{-10,-20}", true, -10, -20},
        {"{0.5, 0.25}", true, 0.5f, 0.25f},
        {" {1,2} ", true, 1, 2},
        {"{1e1,2}", true, 10, 2},
        {"{1,2", false, 0, 0},
        {"1,2", false, 0, 0},
        {"{1}", false, 0, 0},
        {"{a,b}", false, 0, 0},
        {"{1,2,3}", false, 0, 0},
        {"", false, 0, 0},
        // Not numbers a file means: strtof alone would take them.
        {"{nan,0}", false, 0, 0},
        {"{0,-nan}", false, 0, 0},
        {"{inf,1}", false, 0, 0},
        {"{1,-infinity}", false, 0, 0},
        {"{1e39,0}", false, 0, 0},
    };
    for (const auto& c : cases) {
        // No case contains 99, so a parser that stored the first number before failing on the
        // second would be noticed.
        engine::Vec2 p(99, 99);
        EXPECT_EQ(engine::parsePlistPoint(c.text, p), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(p.x, c.x) << c.text;
            EXPECT_FLOAT_EQ(p.y, c.y) << c.text;
        } else {
            EXPECT_EQ(p, engine::Vec2(99, 99)) << "untouched on failure: " << c.text;
        }
        engine::Size s;
        EXPECT_EQ(engine::parsePlistSize(c.text, s), c.ok) << c.text;
    }
}

TEST(PlistStrings, Rectangles) {
    const struct {
        const char* text;
        bool ok;
        // In the order x, y, width, height: the first inner pair is the origin and the second the
        // size.
        engine::Rect rect;
    } cases[] = {
        {"{{2,2},{10,10}}", true, {2, 2, 10, 10}},
        {"{{0,514},{640,10}}", true, {0, 514, 640, 10}},
        {"{{1.5,2},{3,4.5}}", true, {1.5f, 2, 3, 4.5f}},
        {"{{1,2}, {3,4}}", true, {1, 2, 3, 4}},
        {"{{1,2},{3}}", false, {}},
        {"{{1,2}{3,4}}", false, {}},
        {"{1,2,3,4}", false, {}},
        {"{{1,2},{3,4}", false, {}},
        {"{{nan,2},{3,4}}", false, {}},
        {"{{1,2},{3,inf}}", false, {}},
    };
    for (const auto& c : cases) {
        engine::Rect r;
        EXPECT_EQ(engine::parsePlistRect(c.text, r), c.ok) << c.text;
        if (c.ok) {
            // Exact comparison works because the fractions used, 1.5 and 4.5, have exact binary
            // forms.
            EXPECT_EQ(r, c.rect) << c.text;
        }
    }
}

}  // namespace

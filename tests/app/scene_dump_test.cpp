/*
 * Checks the JSON text written for a tree of nodes. Most tests build a small tree, dump it, parse
 * the text back and compare fields, so they cover both valid syntax and correct values. The
 * helpers for numbers, quoting and class names are also called directly. The director is shared by
 * the tests, so the fixture resets it before and after each one.
 */
#include "engine/SceneDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/support/Json.h"
#include "tests/support/Paths.h"

using testing_support::JsonValue;

namespace dumptest {

// Stands in for a game class: its own namespace, and the extra fields menus and labels add.
class Probe : public engine::Node {
public:
    static Probe* create() {
        return engine::createAutoreleased(new Probe, [](Probe* p) { return p->init(); });
    }
    // The second part of each pair is raw JSON. Text therefore goes through jsonQuote here, while
    // the bare word false reads back as a boolean.
    void addDumpFields(engine::DumpFields& fields) const override {
        fields.emplace_back("text", engine::jsonQuote("say \"hi\"\n\tカエル\\"));
        fields.emplace_back("enabled", "false");
    }
};

}  // namespace dumptest

namespace myengine {
// The namespace ends in the word engine. Cutting at any "engine::" in the name would damage it, so
// this class shows that the match must cover the whole namespace.
class Thing : public engine::Node {
public:
    Thing() = default;
};
}  // namespace myengine

namespace {

class SceneDump : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    // Returns a value, so it can't use ASSERT, which needs a void function. A parse failure is
    // recorded with EXPECT, and a null value is returned in place of the tree.
    static JsonValue parse(const engine::Node& root) {
        std::string error;
        const std::string text = engine::dumpScene(root);
        auto value = testing_support::parseJson(text, &error);
        EXPECT_TRUE(value.has_value()) << error << "\n" << text;
        return value ? *value : JsonValue::null();
    }

    // The tolerance allows for rounding in the dump, which writes 1/3 as 0.333. A failed ASSERT
    // here leaves this helper but not the test that called it.
    static void expectNumbers(const JsonValue& array, std::vector<double> expected) {
        ASSERT_EQ(array.type(), JsonValue::Type::Array);
        ASSERT_EQ(array.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(array[i].asNumber(), expected[i], 1e-3) << i;
    }
};

TEST_F(SceneDump, EveryFieldOfEveryNodeInOrder) {
    engine::Scene* scene = engine::Scene::create();
    ASSERT_NE(scene, nullptr);
    engine::Node* parent = engine::Node::create();
    parent->setPosition(10, 20);
    // The arguments after the child are z and then tag, as the checks on p below confirm.
    scene->addChild(parent, 3, 7);

    dumptest::Probe* probe = dumptest::Probe::create();
    probe->setContentSize(engine::Size(20, 10));
    probe->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    probe->setPosition(100, 50);
    probe->setScale(2.f);
    probe->setVisible(false);
    probe->setOpacity(128);
    probe->setColor(engine::Color3B(1, 2, 3));
    parent->addChild(probe, -2, 42);

    const JsonValue root = parse(*scene);
    EXPECT_EQ(root["class"].asString(), "Scene");
    // Compares the keys as an ordered list, so a field that moves fails just as a missing one
    // does.
    const std::vector<std::string> order = {"class",   "tag",     "z",     "position", "box",
                                            "visible", "opacity", "color", "children"};
    EXPECT_EQ(root.keys(), order);
    // No tag was set on the scene, and an unset tag is dumped as -1.
    EXPECT_EQ(root["tag"].asNumber(), -1);
    EXPECT_TRUE(root["visible"].asBool());
    EXPECT_EQ(root["opacity"].asNumber(), 255);
    expectNumbers(root["color"], {255, 255, 255});
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    expectNumbers(root["box"], {0, 0, visible.width, visible.height});

    ASSERT_EQ(root["children"].size(), 1u);
    const JsonValue& p = root["children"][0];
    EXPECT_EQ(p["class"].asString(), "Node");
    EXPECT_EQ(p["tag"].asNumber(), 7);
    EXPECT_EQ(p["z"].asNumber(), 3);
    expectNumbers(p["position"], {10, 20});

    ASSERT_EQ(p["children"].size(), 1u);
    const JsonValue& c = p["children"][0];
    // The node's own fields, text and enabled, come after the common ones and before children.
    const std::vector<std::string> probeOrder = {"class",   "tag",   "z",    "position", "box",     "visible",
                                                 "opacity", "color", "text", "enabled",  "children"};
    EXPECT_EQ(c.keys(), probeOrder);
    EXPECT_EQ(c["class"].asString(), "dumptest::Probe");
    EXPECT_EQ(c["tag"].asNumber(), 42);
    EXPECT_EQ(c["z"].asNumber(), -2);
    // Position is relative to the parent, but the box is in world points. The centre is at 10 +
    // 100 = 110 and 20 + 50 = 70, and the doubled size is 40 x 20. The lower left corner is
    // therefore 110 - 20 = 90 and 70 - 10 = 60.
    expectNumbers(c["position"], {100, 50});
    // 20 x 10 around its centre, doubled, then moved by the parent: in world points.
    expectNumbers(c["box"], {90, 60, 40, 20});
    EXPECT_FALSE(c["visible"].asBool());
    EXPECT_EQ(c["opacity"].asNumber(), 128);
    expectNumbers(c["color"], {1, 2, 3});
    EXPECT_EQ(c["text"].asString(), "say \"hi\"\n\tカエル\\");
    EXPECT_EQ(c["enabled"].type(), JsonValue::Type::Bool);
    EXPECT_FALSE(c["enabled"].asBool());
    EXPECT_EQ(c["children"].size(), 0u);
}

TEST_F(SceneDump, ARotatedNodeGetsTheBoxAroundItsCorners) {
    engine::Node* root = engine::Node::create();
    engine::Node* bar = engine::Node::create();
    bar->setContentSize(engine::Size(40, 10));
    // A quarter turn sends the far end of the long side from (40, 0) to (0, -40) and the top of
    // the short side from (0, 10) to (10, 0). Around (100, 100) that spans x from 100 to 110 and y
    // from 60 to 100.
    bar->setRotation(90);
    bar->setPosition(100, 100);
    root->addChild(bar);
    const JsonValue dump = parse(*root);
    // Turned clockwise about its bottom-left corner: it hangs down from there.
    expectNumbers(dump["children"][0]["box"], {100, 60, 10, 40});
}

TEST_F(SceneDump, ChildrenComeInDrawingOrder) {
    engine::Node* root = engine::Node::create();
    const int zs[] = {5, -1, 0, 5, -3};
    // The tag is the order of insertion. Sorted by z, the tags read 4, 1, 2, 0, 3: nodes 0 and 3
    // share z 5 and keep the order in which they were added.
    for (int i = 0; i < 5; ++i) {
        engine::Node* n = engine::Node::create();
        root->addChild(n, zs[i], i);
    }
    const JsonValue dump = parse(*root);
    std::vector<int> tags;
    for (const JsonValue& child : dump["children"].asArray())
        tags.push_back(int(child["tag"].asNumber()));
    EXPECT_EQ(tags, (std::vector<int>{4, 1, 2, 0, 3}));
}

TEST_F(SceneDump, ClassNamesLoseOnlyTheEngineNamespace) {
    engine::Node* node = engine::Node::create();
    myengine::Thing thing;
    EXPECT_EQ(engine::nodeClassName(*node), "Node");
    EXPECT_EQ(engine::nodeClassName(*engine::Scene::create()), "Scene");
    EXPECT_EQ(engine::nodeClassName(*dumptest::Probe::create()), "dumptest::Probe");
    EXPECT_EQ(engine::nodeClassName(thing), "myengine::Thing");
}

TEST_F(SceneDump, NumbersAreShortAndAlwaysValidJson) {
    struct Case {
        double value;
        const char* text;
    };
    // Values are rounded to three decimals and trailing zeros are dropped, so 159.99998 becomes
    // 160. Minus zero loses its sign and large values get no exponent. JSON has no form for NaN or
    // infinity, so these become null.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {159.99998, "160"},
        {-12.25, "-12.25"},
        {1e7, "10000000"},
        {1.0 / 3, "0.333"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::jsonNumber(c.value), c.text) << c.value;
}

TEST_F(SceneDump, QuotesControlCharactersAndKeepsUtf8) {
    // The literal is split because a \x escape takes in as many hex digits as follow. Written in
    // one piece, the b would become part of the first escape.
    EXPECT_EQ(engine::jsonQuote(std::string("a\x01"
                                            "b\x1f",
                                            4)),
              "\"a\\u0001b\\u001f\"");
    EXPECT_EQ(engine::jsonQuote("ブロック"), "\"ブロック\"");
    EXPECT_EQ(engine::jsonQuote(""), "\"\"");
}

TEST_F(SceneDump, WritesAFileAndReportsAPathItCannotWrite) {
    testing_support::TempDir dir;
    engine::Node* root = engine::Node::create();
    root->setTag(5);
    const std::string path = dir.file("scene.json");
    ASSERT_TRUE(engine::writeSceneDump(*root, path));
    std::string error;
    const auto read = testing_support::readJsonFile(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ((*read)["tag"].asNumber(), 5);

    // The parent folders do not exist and are not created, so the call returns false.
    EXPECT_FALSE(engine::writeSceneDump(*root, dir.file("missing/folder/scene.json")));
}

}  // namespace

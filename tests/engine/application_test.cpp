/*
 * Checks how an application object registers itself as the current instance, and how context
 * attributes and device answers are reached through it. The instance and the attributes are static
 * state shared by the tests, so each test has to let its objects die before the next one starts.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>

namespace {

using engine::Application;
using engine::GLContextAttrs;

class TestApp : public Application {
public:
    void initGLContextAttrs() override { setContextAttributes(GLContextAttrs{8, 8, 8, 8, 24, 8}); }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(Application, TheObjectMadeLastIsTheApplicationWhileItLives) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TestApp first;
        EXPECT_EQ(Application::getInstance(), &first);
        {
            TestApp second;
            EXPECT_EQ(Application::getInstance(), &second);
        }
        // The older object still lives here, but it does not become the instance again.
        EXPECT_EQ(Application::getInstance(), nullptr);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(Application, OlderObjectGoingAwayLeavesTheNewerInPlace) {
    // Made on the heap so that it can die before the newer object; locals would be destroyed in
    // the opposite order.
    auto* first = new TestApp;
    TestApp second;
    delete first;
    EXPECT_EQ(Application::getInstance(), &second);
}

TEST(Application, ContextAttributesSetByTheGameAreWhatTheProgramReads) {
    // Different values go in first, so the ones read below can only come from initGLContextAttrs.
    Application::setContextAttributes(GLContextAttrs{5, 6, 5, 0, 16, 0});
    TestApp app;
    Application::getInstance()->initGLContextAttrs();
    const GLContextAttrs attrs = Application::getContextAttributes();
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
}

TEST(Application, LanguageAndPlatformAreTheDevicesAnswers) {
    TestApp app;
    ASSERT_TRUE(engine::Device::setLanguageOverride("ja"));
    ASSERT_TRUE(engine::Device::setPlatformOverride("android"));
    EXPECT_EQ(app.getCurrentLanguage(), engine::LanguageType::JAPANESE);
    EXPECT_EQ(app.getTargetPlatform(), engine::kPlatformAndroid);
    engine::Device::clearOverrides();
}

}  // namespace

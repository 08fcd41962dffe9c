// Classes are looked up through the class loader that was current when the VM was handed over, so a thread
// attached from native code finds the application's classes, which FindClass there would not.
#include "engine/platform/JniHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/bridge/JvmFixture.h"

namespace {

using engine::JniHelper;
using engine::JniLocalRef;

constexpr const char* kLoaderOnly = "com/velmoss/quillora/probe/LoaderOnly";

class JniClassLoaderTest : public bridge_test::JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        if (HasFatalFailure())
            return;
        previous_ = contextLoader();
        JniLocalRef<jobject> loader = loaderOver(QUILLORA_JAVA_LOADER_ONLY_JAR);
        ASSERT_TRUE(loader);
        setContextLoader(loader.get());
        // Handing the VM over again caches the loader that is now current.
        JniHelper::setJavaVM(nullptr);
        JniHelper::setJavaVM(vm_);
    }

    void TearDown() override {
        setContextLoader(previous_.get());
        JniHelper::setJavaVM(nullptr);
        JniHelper::setJavaVM(vm_);
        JvmFixture::TearDown();
    }

    JniLocalRef<jobject> previous_;
};

TEST_F(JniClassLoaderTest, AThreadAttachedByTheBridgeFindsClassesOfTheCachedLoader) {
    bool plainFindClassFound = true;
    bool called = false;
    std::thread worker([&] {
        JNIEnv* env = JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
        // The classic trap: FindClass here asks the system class loader.
        JniLocalRef<jclass> plain(env, env->FindClass(kLoaderOnly));
        plainFindClassFound = static_cast<bool>(plain);
        env->ExceptionClear();
        called = JniHelper::callStaticVoidMethod(kLoaderOnly, "ping", "()V");
    });
    worker.join();
    EXPECT_FALSE(plainFindClassFound);
    EXPECT_TRUE(called);
    EXPECT_EQ(logText(), "");
    // Host classes on the class path are still found through the same loader.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(bridge_test::kQuillora.c_str(), "launchReview", "()V"));
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"launchReview()"});
}

TEST_F(JniClassLoaderTest, AMissingClassIsStillLoggedAndCleared) {
    engine::JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "com/velmoss/quillora/probe/Absent", "ping", "()V"));
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(logText(), "JniHelper: Failed to find class of com/velmoss/quillora/probe/Absent\n");
}

}  // namespace

// Classes are looked up through the class loader that was current when the VM was handed over, so a thread
// attached from native code finds the application's classes, which FindClass there would not.
#include "engine/JniHelper.h"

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
        threadClass_ = hostClass("java/lang/Thread");
        JniLocalRef<jobject> thread = currentThread();
        previous_ = JniLocalRef<jobject>(
            env_, env_->CallObjectMethod(thread.get(),
                                         env_->GetMethodID(threadClass_.get(), "getContextClassLoader",
                                                           "()Ljava/lang/ClassLoader;")));
        expectNoException();
        JniLocalRef<jobject> loader = loaderOverTheExtraJar();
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

    JniLocalRef<jobject> currentThread() {
        JniLocalRef<jobject> thread(
            env_, env_->CallStaticObjectMethod(
                      threadClass_.get(),
                      env_->GetStaticMethodID(threadClass_.get(), "currentThread", "()Ljava/lang/Thread;")));
        expectNoException();
        return thread;
    }

    void setContextLoader(jobject loader) {
        JniLocalRef<jobject> thread = currentThread();
        env_->CallVoidMethod(
            thread.get(),
            env_->GetMethodID(threadClass_.get(), "setContextClassLoader", "(Ljava/lang/ClassLoader;)V"),
            loader);
        expectNoException();
    }

    // new URLClassLoader(new URL[] { new File(jar).toURI().toURL() })
    JniLocalRef<jobject> loaderOverTheExtraJar() {
        auto fileClass = hostClass("java/io/File");
        auto uriClass = hostClass("java/net/URI");
        auto urlClass = hostClass("java/net/URL");
        auto loaderClass = hostClass("java/net/URLClassLoader");
        JniLocalRef<jstring> path(env_, env_->NewStringUTF(QUILLORA_JAVA_LOADER_ONLY_JAR));
        JniLocalRef<jobject> file(
            env_, env_->NewObject(fileClass.get(),
                                  env_->GetMethodID(fileClass.get(), "<init>", "(Ljava/lang/String;)V"),
                                  path.get()));
        expectNoException();
        JniLocalRef<jobject> uri(
            env_, env_->CallObjectMethod(file.get(),
                                         env_->GetMethodID(fileClass.get(), "toURI", "()Ljava/net/URI;")));
        expectNoException();
        JniLocalRef<jobject> url(
            env_, env_->CallObjectMethod(uri.get(),
                                         env_->GetMethodID(uriClass.get(), "toURL", "()Ljava/net/URL;")));
        expectNoException();
        JniLocalRef<jobjectArray> urls(env_, env_->NewObjectArray(1, urlClass.get(), url.get()));
        JniLocalRef<jobject> loader(
            env_, env_->NewObject(loaderClass.get(),
                                  env_->GetMethodID(loaderClass.get(), "<init>", "([Ljava/net/URL;)V"),
                                  urls.get()));
        expectNoException();
        return loader;
    }

    JniLocalRef<jclass> threadClass_;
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

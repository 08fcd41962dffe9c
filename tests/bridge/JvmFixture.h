// One real JVM per test process, started on the Java host classes the build compiled, with JNI checking on
// and its own output captured, plus a fixture that hands it to the bridge and reads back the bridge's log.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/platform/JniHelper.h"
#include "tests/support/Paths.h"

// The JVM is never destroyed, so the leak checker of a sanitizer build would report its heap at exit.
// Each bridge test is one file, so this definition appears once per program.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\nleak:libnio.so\nleak:libnet.so\n";
}

namespace bridge_test {

inline const std::string kPackage = QUILLORA_JAVA_PACKAGE;
inline const std::string kQuillora = kPackage + "/Quillora";
inline const std::string kVideoAd = kPackage + "/VideoAdActivity";
inline const std::string kRecorder = kPackage + "/HostRecorder";

inline std::mutex& jvmOutputMutex() {
    static std::mutex m;
    return m;
}

inline std::string& jvmOutput() {
    static std::string text;
    return text;
}

// Everything the JVM has printed so far (-Xcheck:jni writes its warnings here).
inline std::string takeJvmOutput() {
    std::lock_guard<std::mutex> lock(jvmOutputMutex());
    return std::exchange(jvmOutput(), std::string());
}

inline jint JNICALL captureJvmOutput(FILE*, const char* format, va_list args) {
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(jvmOutputMutex());
    if (n > 0)
        jvmOutput().append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    return n;
}

// Started on first use by the thread that asks, which stays attached; never destroyed, as a JVM cannot be
// started twice in one process.
inline JavaVM* testJavaVM() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + QUILLORA_JAVA_CLASSPATH;
        std::string checkJni = "-Xcheck:jni";
        std::string reduceSignals = "-Xrs";  // leave SIGINT and friends to the test runner
        std::string hook = "vfprintf";
#ifdef QUILLORA_GAME_LIBRARY_DIR
        std::string libraryPath = std::string("-Djava.library.path=") + QUILLORA_GAME_LIBRARY_DIR;
#else
        std::string libraryPath = "-Djava.library.path=";
#endif
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {libraryPath.data(), nullptr},
            {checkJni.data(), nullptr},
            {reduceSignals.data(), nullptr},
            {hook.data(), reinterpret_cast<void*>(&captureJvmOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

// Hands the JVM to the bridge, clears what the host classes recorded and captures the bridge's log.
class JvmFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vm_ = testJavaVM();
        ASSERT_NE(vm_, nullptr) << "the JVM did not start";
        engine::JniHelper::setJavaVM(vm_);
        env_ = engine::JniHelper::getEnv();
        ASSERT_NE(env_, nullptr);
        callRecorder("reset");
        takeJvmOutput();
        engine::setLogToStderr(false);
        ASSERT_TRUE(engine::setLogFile(logDir_.file("log.txt")));
    }

    void TearDown() override {
        engine::setLogFile("");
        engine::setLogToStderr(true);
        if (env_) {
            EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
            env_->ExceptionClear();
        }
        // -Xcheck:jni complains here about unchecked exceptions and references it cannot account for.
        const std::string jvmSaid = takeJvmOutput();
        EXPECT_EQ(jvmSaid.find("WARNING"), std::string::npos) << jvmSaid;
    }

    std::string logText() const {
        std::ifstream in(logDir_.file("log.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every direct JNI call in a test checks for an exception, as the bridge does.
    void expectNoException() {
        if (!env_->ExceptionCheck())
            return;
        ADD_FAILURE() << "a Java exception in the test's own call";
        env_->ExceptionDescribe();
        env_->ExceptionClear();
    }

    // A local reference to a class, found directly (not through the bridge under test).
    engine::JniLocalRef<jclass> hostClass(const std::string& name) {
        engine::JniLocalRef<jclass> found(env_, env_->FindClass(name.c_str()));
        EXPECT_TRUE(found) << name;
        expectNoException();
        return found;
    }

    void callRecorder(const char* method) {
        auto recorder = hostClass(kRecorder);
        if (!recorder)
            return;
        env_->CallStaticVoidMethod(recorder.get(), env_->GetStaticMethodID(recorder.get(), method, "()V"));
        expectNoException();
    }

    // The calls the host classes recorded since the last take, oldest first.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> lines;
        auto recorder = hostClass(kRecorder);
        if (!recorder)
            return lines;
        const jmethodID take = env_->GetStaticMethodID(recorder.get(), "takeCalls", "()[Ljava/lang/String;");
        engine::JniLocalRef<jobjectArray> calls(
            env_, static_cast<jobjectArray>(env_->CallStaticObjectMethod(recorder.get(), take)));
        expectNoException();
        if (!calls)
            return lines;
        for (jsize i = 0; i < env_->GetArrayLength(calls.get()); ++i) {
            engine::JniLocalRef<jstring> line(
                env_, static_cast<jstring>(env_->GetObjectArrayElement(calls.get(), i)));
            lines.push_back(engine::JniHelper::jstringToUtf8(env_, line.get()));
        }
        return lines;
    }

    bool recorderAnswer(const char* method) {
        auto recorder = hostClass(kRecorder);
        if (!recorder)
            return false;
        return env_->CallStaticBooleanMethod(recorder.get(),
                                             env_->GetStaticMethodID(recorder.get(), method, "()Z"));
    }

    std::string recorderText(const char* method) {
        auto recorder = hostClass(kRecorder);
        if (!recorder)
            return {};
        const jmethodID get = env_->GetStaticMethodID(recorder.get(), method, "()Ljava/lang/String;");
        engine::JniLocalRef<jstring> text(
            env_, static_cast<jstring>(env_->CallStaticObjectMethod(recorder.get(), get)));
        expectNoException();
        return engine::JniHelper::jstringToUtf8(env_, text.get());
    }

    engine::JniLocalRef<jobject> currentThread() {
        auto threadClass = hostClass("java/lang/Thread");
        engine::JniLocalRef<jobject> thread(
            env_, env_->CallStaticObjectMethod(
                      threadClass.get(),
                      env_->GetStaticMethodID(threadClass.get(), "currentThread", "()Ljava/lang/Thread;")));
        expectNoException();
        return thread;
    }

    // The calling thread's context class loader, which the bridge caches when it is handed the VM.
    engine::JniLocalRef<jobject> contextLoader() {
        auto threadClass = hostClass("java/lang/Thread");
        engine::JniLocalRef<jobject> thread = currentThread();
        engine::JniLocalRef<jobject> loader(
            env_,
            env_->CallObjectMethod(thread.get(), env_->GetMethodID(threadClass.get(), "getContextClassLoader",
                                                                   "()Ljava/lang/ClassLoader;")));
        expectNoException();
        return loader;
    }

    void setContextLoader(jobject loader) {
        auto threadClass = hostClass("java/lang/Thread");
        engine::JniLocalRef<jobject> thread = currentThread();
        env_->CallVoidMethod(
            thread.get(),
            env_->GetMethodID(threadClass.get(), "setContextClassLoader", "(Ljava/lang/ClassLoader;)V"),
            loader);
        expectNoException();
    }

    // new URLClassLoader(new URL[] { new File(jar).toURI().toURL() })
    engine::JniLocalRef<jobject> loaderOver(const char* jar) {
        auto fileClass = hostClass("java/io/File");
        auto uriClass = hostClass("java/net/URI");
        auto urlClass = hostClass("java/net/URL");
        auto loaderClass = hostClass("java/net/URLClassLoader");
        engine::JniLocalRef<jstring> path(env_, env_->NewStringUTF(jar));
        engine::JniLocalRef<jobject> file(
            env_, env_->NewObject(fileClass.get(),
                                  env_->GetMethodID(fileClass.get(), "<init>", "(Ljava/lang/String;)V"),
                                  path.get()));
        expectNoException();
        engine::JniLocalRef<jobject> uri(
            env_, env_->CallObjectMethod(file.get(),
                                         env_->GetMethodID(fileClass.get(), "toURI", "()Ljava/net/URI;")));
        expectNoException();
        engine::JniLocalRef<jobject> url(
            env_, env_->CallObjectMethod(uri.get(),
                                         env_->GetMethodID(uriClass.get(), "toURL", "()Ljava/net/URL;")));
        expectNoException();
        engine::JniLocalRef<jobjectArray> urls(env_, env_->NewObjectArray(1, urlClass.get(), url.get()));
        engine::JniLocalRef<jobject> loader(
            env_, env_->NewObject(loaderClass.get(),
                                  env_->GetMethodID(loaderClass.get(), "<init>", "([Ljava/net/URL;)V"),
                                  urls.get()));
        expectNoException();
        return loader;
    }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    testing_support::TempDir logDir_;
};

}  // namespace bridge_test

/*
 * Calls static Java methods through JniHelper on a live JVM and checks what arrives, what is
 * answered and what is logged. A call names a class, a method and a JNI signature; the host class
 * records it as a line of text, which takeCalls() hands over and empties, while logText() shows
 * what the bridge wrote. The failure tests cover a missing class or method, a throwing host,
 * refused text and a missing VM, and expect a false answer with no Java exception pending. The
 * thread tests read their results after join(), once the worker has finished.
 */
#include "engine/platform/JniHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/bridge/JvmFixture.h"

namespace {

using bridge_test::kQuillora;
using bridge_test::kVideoAd;
using engine::JniHelper;

class JniHelperTest : public bridge_test::JvmFixture {};

TEST_F(JniHelperTest, HandsBackTheVmItWasGiven) {
    EXPECT_EQ(JniHelper::getJavaVM(), vm_);
    // GetEnv on the VM itself gives the expected pointer without going through the bridge.
    JNIEnv* direct = nullptr;
    ASSERT_EQ(vm_->GetEnv(reinterpret_cast<void**>(&direct), JNI_VERSION_1_4), JNI_OK);
    EXPECT_EQ(JniHelper::getEnv(), direct);
}

TEST_F(JniHelperTest, FindsAStaticMethodAndOwnsItsClass) {
    engine::JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kQuillora.c_str(), "reportScore", "(II)V"));
    EXPECT_EQ(info.env, env_);
    ASSERT_NE(info.classID, nullptr);
    ASSERT_NE(info.methodID, nullptr);
    // Calling through the raw JNI function shows that the two ids work together, which non-null
    // checks alone would not.
    info.env->CallStaticVoidMethod(info.classID, info.methodID, 12, 3);
    expectNoException();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"reportScore(12, 3)"});

    // The class reference has to leave the source on a move; if both objects kept it, both would
    // release the same reference.
    engine::JniMethodInfo moved = std::move(info);
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_NE(moved.classID, nullptr);
    moved.reset();
    EXPECT_EQ(moved.classID, nullptr);
    EXPECT_EQ(moved.methodID, nullptr);
}

TEST_F(JniHelperTest, ArgumentsArriveInOrder) {
    struct Case {
        // std::function lets calls with different argument types and counts share one table.
        std::function<bool()> call;
        const char* recorded;
    };
    // The recorder quotes and escapes text: the inner quotes are recorded with a backslash before
    // them, and the line break as a backslash followed by n, so the expected line below has no
    // real line break.
    const std::string share = "Cleared \"stage 3\"\n";
    const Case cases[] = {
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "reportScore", "(II)V", 12, 0); },
         "reportScore(12, 0)"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "showIconAd", "(I)V", -7); },
         "showIconAd(-7)"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchReview", "()V"); },
         "launchReview()"},
        {[&] {
             return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchTwitter",
                                                    "(Ljava/lang/String;)V", share);
         },
         "launchTwitter(\"Cleared \\\"stage 3\\\"\\n\")"},
        {[] {
             // With the std::string above, the literal and the string_view here cover three ways
             // of passing text.
             return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchTwitterWithImage",
                                                    "(Ljava/lang/String;Ljava/lang/String;)V", "text",
                                                    std::string_view("/tmp/shot.png"));
         },
         "launchTwitterWithImage(\"text\", \"/tmp/shot.png\")"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.call()) << c.recorded;
        // Taking the calls after each row shows that exactly one was made and empties the record
        // for the next row.
        EXPECT_EQ(takeCalls(), std::vector<std::string>{c.recorded});
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(JniHelperTest, BooleanAnswerIsTheHostsAnswer) {
    auto quillora = hostClass(kQuillora);
    const jmethodID set = env_->GetStaticMethodID(quillora.get(), "setCanAdRectSplashShow", "(Z)V");
    // The second true comes after a false, so an answer that is cached or stuck at either value
    // fails.
    for (const bool answer : {true, false, true}) {
        env_->CallStaticVoidMethod(quillora.get(), set, static_cast<jboolean>(answer));
        expectNoException();
        EXPECT_EQ(JniHelper::callStaticBooleanMethod(kQuillora.c_str(), "getCanAdRectSplashShow", "()Z"),
                  answer);
    }
    // Three getter calls are recorded; the setter, called as often, leaves no line.
    EXPECT_EQ(takeCalls().size(), 3u);
}

TEST_F(JniHelperTest, MissingClassOrMethodIsLoggedAndLeavesNothingPending) {
    struct Case {
        std::string className;
        const char* method;
        const char* signature;
        std::string logged;
    };
    // The rows go wrong in the class name, the method name or the signature. The return type is
    // part of a JNI signature, so getCanAdRectSplashShow asked for as ()V counts as missing
    // although the method exists with ()Z.
    const Case cases[] = {
        {bridge_test::kPackage + "/Nowhere", "launchReview", "()V",
         "JniHelper: Failed to find class of " + bridge_test::kPackage + "/Nowhere\n"},
        {"not a class name", "launchReview", "()V", "JniHelper: Failed to find class of not a class name\n"},
        {kQuillora, "launchNowhere", "()V",
         "JniHelper: Failed to find static method id of launchNowhere ()V\n"},
        {kQuillora, "launchTwitter", "(I)V",
         "JniHelper: Failed to find static method id of launchTwitter (I)V\n"},
        {kQuillora, "getCanAdRectSplashShow", "()V",
         "JniHelper: Failed to find static method id of getCanAdRectSplashShow ()V\n"},
        {kVideoAd, "showAdVideo", "bad signature",
         "JniHelper: Failed to find static method id of showAdVideo bad signature\n"},
    };
    for (const Case& c : cases) {
        // Starts the log over, since the comparison below is with the whole log of this row.
        engine::setLogFile(logDir_.file("log.txt"));
        engine::JniMethodInfo info;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.className.c_str(), c.method, c.signature));
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        // With an exception pending, most JNI functions may not be called, so a leftover one would
        // spoil the next lookup.
        EXPECT_FALSE(env_->ExceptionCheck()) << c.logged;
        EXPECT_FALSE(JniHelper::callStaticBooleanMethod(c.className.c_str(), c.method, c.signature));
        EXPECT_FALSE(env_->ExceptionCheck()) << c.logged;
        // The direct lookup and the boolean call fail in the same way, so the same line appears
        // twice.
        EXPECT_EQ(logText(), c.logged + c.logged);
    }
    // Other methods keep working.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kQuillora.c_str(), "showAdSplash", "(I)V", 1));
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"showAdSplash(1)"});
}

TEST_F(JniHelperTest, AJavaExceptionInTheCallIsLoggedAndCleared) {
    auto recorder = hostClass(bridge_test::kRecorder);
    const jmethodID failNext =
        env_->GetStaticMethodID(recorder.get(), "failNextCallOf", "(Ljava/lang/String;)V");
    struct Case {
        std::function<bool()> call;
        const char* method;
    };
    const Case cases[] = {
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchReview", "()V"); },
         "launchReview"},
        {[] { return JniHelper::callStaticBooleanMethod(kVideoAd.c_str(), "getIsVideoAvailable", "()Z"); },
         "getIsVideoAvailable"},
    };
    for (const Case& c : cases) {
        engine::setLogFile(logDir_.file("log.txt"));
        // NewStringUTF is enough here because the method names are plain ASCII.
        engine::JniLocalRef<jstring> name(env_, env_->NewStringUTF(c.method));
        env_->CallStaticVoidMethod(recorder.get(), failNext, name.get());
        expectNoException();
        EXPECT_FALSE(c.call());
        EXPECT_FALSE(env_->ExceptionCheck());
        // The host records the call before it throws, so the line is there although the call
        // reports failure.
        EXPECT_EQ(takeCalls(), std::vector<std::string>{std::string(c.method) + "()"});
        EXPECT_EQ(logText(), std::string("JniHelper: Java exception in ") + c.method +
                                 ": java.lang.IllegalStateException: host failure requested in " + c.method +
                                 "\n");
        // The failure was one-off.
        EXPECT_TRUE(JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchReview", "()V"));
        // Drops the line of the successful call above, so the next row starts with an empty
        // record.
        takeCalls();
    }
}

TEST_F(JniHelperTest, AMalformedTextArgumentMeansNoCall) {
    // The first text is good and the second is an overlong encoding of a slash. One refused
    // argument is enough to drop the whole call.
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchTwitterWithImage",
                                                 "(Ljava/lang/String;Ljava/lang/String;)V", "fine",
                                                 "\xC0\xAF"));
    // A bare nullptr would have the type std::nullptr_t; the variable makes this a const char*
    // argument.
    const char* missing = nullptr;
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchTwitter", "(Ljava/lang/String;)V",
                                                 missing));
    EXPECT_TRUE(takeCalls().empty());
    // Each refusal gives two lines: first the reason from the text conversion, then the name of
    // the method that was not called.
    EXPECT_EQ(logText(),
              "JniHelper: Refused malformed UTF-8 text: byte 0 of 2 (0xc0)\n"
              "JniHelper: launchTwitterWithImage was not called: an argument was refused\n"
              "JniHelper: Refused a null text argument\n"
              "JniHelper: launchTwitter was not called: an argument was refused\n");
}

TEST_F(JniHelperTest, ManyCallsReleaseEveryLocalReference) {
    // -Xcheck:jni warns (and the fixture fails) once a frame holds more local references than it declared.
    ASSERT_EQ(env_->PushLocalFrame(16), JNI_OK);
    // Each round makes a lookup, a successful call with two strings, a call to a missing method
    // and a call with refused text. One reference leaked per round would exceed the 16 declared
    // slots by round 17.
    for (int i = 0; i < 200; ++i) {
        engine::JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kQuillora.c_str(), "sendClearTracking", "(I)V"));
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchTwitterWithImage",
                                                    "(Ljava/lang/String;Ljava/lang/String;)V", "a", "b"));
        // These two calls fail part of the way through, so the early exits must release their
        // references too.
        JniHelper::callStaticVoidMethod(kQuillora.c_str(), "missing", "()V");
        JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchTwitter", "(Ljava/lang/String;)V", "\x80");
    }
    env_->PopLocalFrame(nullptr);
    // Of the four steps in a round only launchTwitterWithImage reaches the host, hence 200 lines
    // and not 400 or 800.
    EXPECT_EQ(takeCalls().size(), 200u);
}

TEST_F(JniHelperTest, AnotherThreadIsAttachedForTheCallAndDetachedWhenItEnds) {
    bool called = false;
    bool hadEnv = false;
    std::thread worker([&] {
        // The worker has no JNI environment of its own yet; asking for one is what attaches it.
        hadEnv = JniHelper::getEnv() != nullptr;
        called = JniHelper::callStaticVoidMethod(kQuillora.c_str(), "sendStartTracking", "(I)V", 99999);
    });
    worker.join();
    EXPECT_TRUE(hadEnv);
    EXPECT_TRUE(called);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"sendStartTracking(99999)"});
    EXPECT_EQ(recorderText("lastCallerName"), "quillora-native");
    // The Java thread of an attached native thread ends only when that thread is detached.
    EXPECT_FALSE(recorderAnswer("isLastCallerAlive"));
}

TEST_F(JniHelperTest, AThreadTheHostAttachedUsesItsOwnEnvironment) {
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        // The fields are the JNI version, the thread name and the thread group, where null means
        // the default group. The name field is a plain char*, hence the cast.
        JavaVMAttachArgs args{JNI_VERSION_1_4, const_cast<char*>("host-thread"), nullptr};
        ASSERT_EQ(vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), &args), JNI_OK);
        EXPECT_EQ(JniHelper::getEnv(), env);
        EXPECT_TRUE(JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchReview", "()V"));
        // The thread was attached here and not by the bridge, so it is detached here, after its
        // last JNI use.
        vm_->DetachCurrentThread();
    });
    worker.join();
    // The name given above survives, so the bridge did not attach the thread again under its own
    // name.
    EXPECT_EQ(recorderText("lastCallerName"), "host-thread");
    EXPECT_FALSE(recorderAnswer("isLastCallerAlive"));
}

TEST_F(JniHelperTest, WithoutAVmNothingIsCalled) {
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getJavaVM(), nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kQuillora.c_str(), "getNeedToDisplayAd", "()Z"));
    // The VM is static state of the bridge, so it is put back before the test ends.
    JniHelper::setJavaVM(vm_);
    EXPECT_TRUE(takeCalls().empty());
    // getEnv() and the boolean call log one line each; getJavaVM() returns null silently.
    EXPECT_EQ(logText(),
              "JniHelper: No Java VM has been handed over\n"
              "JniHelper: No Java VM has been handed over\n");
}

}  // namespace

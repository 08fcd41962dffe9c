// The Java host classes answer to exactly the names and signatures the game's native interface and
// rewarded-video bridge call, and record each call with its arguments.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/JniHelper.h"
#include "tests/bridge/JvmFixture.h"

namespace {

using bridge_test::kQuillora;
using bridge_test::kVideoAd;
using engine::JniHelper;

// Calls the Java host classes through JniHelper and compares what they recorded or answered with
// tables of expected results. Each test walks its own table: void methods, boolean questions, then
// the declarations of native methods. setAnswer() and modifiersOf() use JNI directly, so preparing
// an answer or inspecting a method does not depend on the helper's static calls. takeCalls()
// empties the shared record, so it has to follow each case before the next one starts.
class HostClassesTest : public bridge_test::JvmFixture {
protected:
    void setAnswer(const std::string& className, const char* setter, bool answer) {
        auto host = hostClass(className);
        env_->CallStaticVoidMethod(host.get(), env_->GetStaticMethodID(host.get(), setter, "(Z)V"),
                                   static_cast<jboolean>(answer));
        expectNoException();
    }

    // The modifiers of a static method, through reflection.
    jint modifiersOf(const std::string& className, const char* method, const char* signature) {
        auto host = hostClass(className);
        const jmethodID id = env_->GetStaticMethodID(host.get(), method, signature);
        expectNoException();
        // An unknown method leaves a null id, which must not reach ToReflectedMethod. The failure
        // has been reported just above, and 0 stands for no modifiers.
        if (!id)
            return 0;
        // JNI_TRUE tells JNI that the id belongs to a static method. The result is a
        // java.lang.reflect.Method, hence the class used for getModifiers below.
        engine::JniLocalRef<jobject> reflected(env_, env_->ToReflectedMethod(host.get(), id, JNI_TRUE));
        auto methodClass = hostClass("java/lang/reflect/Method");
        const jint modifiers =
            env_->CallIntMethod(reflected.get(), env_->GetMethodID(methodClass.get(), "getModifiers", "()I"));
        expectNoException();
        return modifiers;
    }
};

TEST_F(HostClassesTest, EveryVoidHostMethodRecordsItsArguments) {
    const char* text = "(Ljava/lang/String;)V";
    struct Case {
        // Wrapping the call delays it until the loop runs it, so each call is followed directly by
        // the check of its own record.
        std::function<bool()> call;
        const char* recorded;
    };
    // Each signature must match the Java declaration exactly, since JNI looks methods up by name
    // and signature together. In the recorded text strings are quoted and numbers are not: "(II)V"
    // with 1234 and 0 gives reportScore(1234, 0).
    const Case cases[] = {
        {[&] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchTwitter", text, "hi"); },
         "launchTwitter(\"hi\")"},
        {[] {
             return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchTwitterWithImage",
                                                    "(Ljava/lang/String;Ljava/lang/String;)V", "hi", "a.png");
         },
         "launchTwitterWithImage(\"hi\", \"a.png\")"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "launchReview", "()V"); },
         "launchReview()"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "showIconAd", "(I)V", 4); },
         "showIconAd(4)"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "showAdSplash", "(I)V", 1); },
         "showAdSplash(1)"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "showAllLeaderBoard", "()V"); },
         "showAllLeaderBoard()"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "showLeaderBoard", "(I)V", 10); },
         "showLeaderBoard(10)"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "reportScore", "(II)V", 1234, 0); },
         "reportScore(1234, 0)"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "reportAchievement", "(I)V", 7); },
         "reportAchievement(7)"},
        {[] {
             return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "sendStartTracking", "(I)V", 99999);
         },
         "sendStartTracking(99999)"},
        {[] { return JniHelper::callStaticVoidMethod(kQuillora.c_str(), "sendClearTracking", "(I)V", 5); },
         "sendClearTracking(5)"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.call()) << c.recorded;
        // Comparing the whole list catches a missing call, a doubled call and wrong arguments
        // alike.
        EXPECT_EQ(takeCalls(), std::vector<std::string>{c.recorded});
    }
    // The bridge must also have logged nothing during all these calls.
    EXPECT_EQ(logText(), "");
}

TEST_F(HostClassesTest, QuestionsAnswerWhatTheTestSet) {
    struct Case {
        // A reference is enough because the class names are namespace-scope constants that outlive
        // the table.
        const std::string& className;
        const char* method;
        const char* setter;
        bool byDefault;
    };
    const Case cases[] = {
        {kQuillora, "getCanAdRectSplashShow", "setCanAdRectSplashShow", false},
        {kQuillora, "getNeedToDisplayAd", "setNeedToDisplayAd", true},
        {kVideoAd, "getIsVideoAvailable", "setVideoAvailable", false},
        {kVideoAd, "showAdVideo", "setShowAdVideoAnswer", false},
    };
    for (const Case& c : cases) {
        // The default has to be asked for before any setter runs for this question.
        EXPECT_EQ(JniHelper::callStaticBooleanMethod(c.className.c_str(), c.method, "()Z"), c.byDefault)
            << c.method;
        // The opposite answer comes first, to show that the setter has an effect; the default
        // comes last, which puts it back in a JVM that later tests share. For getNeedToDisplayAd
        // the order is false, then true.
        for (const bool answer : {!c.byDefault, c.byDefault}) {
            setAnswer(c.className, c.setter, answer);
            EXPECT_EQ(JniHelper::callStaticBooleanMethod(c.className.c_str(), c.method, "()Z"), answer)
                << c.method;
        }
        const std::string line = std::string(c.method) + "()";
        // Three questions were asked, one for the default and one after each setter, so three
        // equal lines are expected. The setters themselves must leave no record.
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{line, line, line}));
    }
}

// Only looks the methods up and reads their modifiers; calling them would need a native
// implementation.
TEST_F(HostClassesTest, VideoActivityDeclaresItsReportsAsNativeMethods) {
    // These are the Java class-file access flags, as getModifiers() returns them.
    constexpr jint kStatic = 0x0008;
    constexpr jint kNative = 0x0100;
    struct Case {
        const char* method;
        const char* signature;
    };
    const Case cases[] = {
        {"reportVideoAdAvailable", "()V"},
        {"didVideoAdShowFinish", "(Z)V"},
        {"reportVideoAdClosed", "()V"},
    };
    for (const Case& c : cases) {
        // Masking ignores other modifiers: a public static native method has 0x0109, which leaves
        // 0x0108. A method that was not found gives 0 and fails here too.
        EXPECT_EQ(modifiersOf(kVideoAd, c.method, c.signature) & (kStatic | kNative), kStatic | kNative)
            << c.method;
    }
    // This call goes the other way, from the game into Java, so the method needs a Java body.
    EXPECT_EQ(modifiersOf(kVideoAd, "showAdVideo", "()Z") & kNative, 0);
}

}  // namespace

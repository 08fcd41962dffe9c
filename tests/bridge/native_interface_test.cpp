// The game's native interface against a real JVM: each operation reaches the host's Java method with its
// arguments in order, and a missing class or method, a throwing host or refused text is a logged no-op.
#include "Native/NativeInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/desktop/DesktopHost.h"
#include "tests/bridge/JvmFixture.h"

namespace {

using engine::JniHelper;
using engine::JniLocalRef;

// A class of the same simple name in another package, so the two hosts can be told apart by path.
const std::string kPartialHost = "com/velmoss/quillora/partial/Quillora";

// One row per operation: how to call it and the line the host should record. The C++ and Java
// names can differ; leaderBoard, for one, arrives as showAllLeaderBoard.
struct Operation {
    const char* name;
    std::function<void()> call;
    const char* javaLine;  // what the host records
    const char* javaMethod;
};

// Every operation that reaches the host, in the order a test makes them.
const std::vector<Operation>& hostOperations() {
    // Built on first use and then shared, so callers can hold the reference. The number of rows
    // also matters: the missing-class test derives its expected count of log lines from it.
    static const std::vector<Operation> operations = {
        {"launchTwitter", [] { NativeInterface::launchTwitter("Stage 3 cleared!"); },
         "launchTwitter(\"Stage 3 cleared!\")", "launchTwitter"},
        {"launchTwitterWithImage", [] { NativeInterface::launchTwitterWithImage("look", "/tmp/shot.png"); },
         "launchTwitterWithImage(\"look\", \"/tmp/shot.png\")", "launchTwitterWithImage"},
        {"launchReview", [] { NativeInterface::launchReview(); }, "launchReview()", "launchReview"},
        {"getCanAdRectSplashShow", [] { NativeInterface::getCanAdRectSplashShow(); },
         "getCanAdRectSplashShow()", "getCanAdRectSplashShow"},
        {"showIconAd", [] { NativeInterface::showIconAd(4); }, "showIconAd(4)", "showIconAd"},
        {"showAdSplash", [] { NativeInterface::showAdSplash(1); }, "showAdSplash(1)", "showAdSplash"},
        {"leaderBoard", [] { NativeInterface::leaderBoard(); }, "showAllLeaderBoard()", "showAllLeaderBoard"},
        {"leaderBoardAndroid", [] { NativeInterface::leaderBoardAndroid(7); }, "showLeaderBoard(7)",
         "showLeaderBoard"},
        {"reportScoreAndroid", [] { NativeInterface::reportScoreAndroid(12, 0); }, "reportScore(12, 0)",
         "reportScore"},
        {"reportAchievementAndroid", [] { NativeInterface::reportAchievementAndroid(3); },
         "reportAchievement(3)", "reportAchievement"},
        {"sendStartTracking", [] { NativeInterface::sendStartTracking(99999); }, "sendStartTracking(99999)",
         "sendStartTracking"},
        {"sendClearTracking", [] { NativeInterface::sendClearTracking(5); }, "sendClearTracking(5)",
         "sendClearTracking"},
    };
    return operations;
}

class NativeInterfaceTest : public bridge_test::JvmFixture {
protected:
    // The base comes first, since it brings up the JVM the tests use. The registered host and the
    // class path are static state of NativeInterface and would otherwise carry over from an
    // earlier test.
    void SetUp() override {
        JvmFixture::SetUp();
        NativeInterface::setHost(nullptr);
        NativeInterface::setJavaClassPath(bridge_test::kQuillora);
    }

    // Undoes what a test may have changed, a registered host or another class path, before the
    // base fixture is taken down.
    void TearDown() override {
        NativeInterface::setJavaClassPath(bridge_test::kQuillora);
        NativeInterface::setHost(nullptr);
        JvmFixture::TearDown();
    }

    // Sets the answer with plain JNI on the usual host class, so it works even while
    // NativeInterface points at another class. The setter is not recorded and does not show up in
    // takeCalls().
    void setHostAnswer(const char* method, bool answer) {
        auto quillora = hostClass(bridge_test::kQuillora);
        env_->CallStaticVoidMethod(quillora.get(), env_->GetStaticMethodID(quillora.get(), method, "(Z)V"),
                                   answer ? JNI_TRUE : JNI_FALSE);
        expectNoException();
    }

    // Arms a single failure: the next call of the named method throws, and the one after it works
    // again.
    void failNextCallOf(const char* method) {
        auto recorder = hostClass(bridge_test::kRecorder);
        JniLocalRef<jstring> name(env_, env_->NewStringUTF(method));
        env_->CallStaticVoidMethod(
            recorder.get(),
            env_->GetStaticMethodID(recorder.get(), "failNextCallOf", "(Ljava/lang/String;)V"), name.get());
        expectNoException();
    }

    // The code points of the last text the host was given, as Java counts them.
    std::vector<char32_t> lastTextCodePoints() {
        // The host does the counting, so the result does not depend on the bridge's conversion
        // from Java back to UTF-8.
        auto quillora = hostClass(bridge_test::kQuillora);
        JniLocalRef<jintArray> array(
            env_,
            static_cast<jintArray>(env_->CallStaticObjectMethod(
                quillora.get(), env_->GetStaticMethodID(quillora.get(), "lastTextCodePoints", "()[I"))));
        expectNoException();
        std::vector<jint> values(static_cast<size_t>(env_->GetArrayLength(array.get())));
        env_->GetIntArrayRegion(array.get(), 0, static_cast<jsize>(values.size()), values.data());
        return {values.begin(), values.end()};
    }
};

TEST_F(NativeInterfaceTest, EveryOperationReachesItsJavaMethodWithItsArgumentsInOrder) {
    std::vector<std::string> expected;
    for (const Operation& op : hostOperations()) {
        op.call();
        expected.push_back(op.javaLine);
    }
    // Comparing the whole list checks the order as well, and that no operation made a second call.
    EXPECT_EQ(takeCalls(), expected);
    EXPECT_EQ(logText(), "");
}

TEST_F(NativeInterfaceTest, TheJavaHostIsUsedEvenWhenADesktopHostIsRegistered) {
    testing_support::TempDir dir;
    DesktopHost desktop;
    ASSERT_TRUE(desktop.setLogPath(dir.file("host.log")));
    // Gives the interface a second place to send calls. TearDown clears the registration again.
    NativeInterface::setHost(&desktop);
    NativeInterface::showIconAd(2);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"showIconAd(2)"});
    std::ifstream in(dir.file("host.log"));
    // The desktop host would have written its calls to this log; an empty one shows that the Java
    // host alone was used.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
}

TEST_F(NativeInterfaceTest, TwoAnswersNeedNoHost) {
    // The host is told to say false, so the true below cannot have come from it.
    setHostAnswer("setNeedToDisplayAd", false);
    EXPECT_TRUE(NativeInterface::getNeedToDisplayAd());
    // Does nothing here, neither a Java call nor a log line.
    NativeInterface::launchUrl("https://example.com/");
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(logText(), "");
}

TEST_F(NativeInterfaceTest, TheRectangleSplashAnswerIsTheHosts) {
    for (bool answer : {true, false, true}) {
        setHostAnswer("setCanAdRectSplashShow", answer);
        EXPECT_EQ(NativeInterface::getCanAdRectSplashShow(), answer);
    }
    EXPECT_EQ(takeCalls().size(), 3u);
}

TEST_F(NativeInterfaceTest, AMissingClassIsLoggedForEveryOperationAndAnswersFalse) {
    const std::string absent = bridge_test::kPackage + "/Absent";
    NativeInterface::setJavaClassPath(absent);
    // With the host set to true, the false expected below can only come from the failed lookup.
    setHostAnswer("setCanAdRectSplashShow", true);
    for (const Operation& op : hostOperations()) {
        SCOPED_TRACE(op.name);
        op.call();
    }
    EXPECT_FALSE(NativeInterface::getCanAdRectSplashShow());
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_FALSE(env_->ExceptionCheck());

    const std::string line = "NativeInterface: Failed to find class of " + absent + "\n";
    const std::string log = logText();
    size_t count = 0;
    // Counts the occurrences of the line. The search resumes one character after the last match,
    // which cannot count a line twice because the text does not overlap itself.
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++count;
    // The table makes 12 calls and the extra getCanAdRectSplashShow one more, so 13 lines are
    // expected. The log is printed on a mismatch.
    EXPECT_EQ(count, hostOperations().size() + 1) << log;

    // A failed lookup must not stick: once the path is right again, the next call arrives.
    NativeInterface::setJavaClassPath(bridge_test::kQuillora);
    NativeInterface::showAdSplash(1);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"showAdSplash(1)"});
}

TEST_F(NativeInterfaceTest, AHostThatThrowsIsLoggedAndTheNextCallWorks) {
    // The host would answer true, so the false two lines down is the result of the exception.
    setHostAnswer("setCanAdRectSplashShow", true);
    failNextCallOf("getCanAdRectSplashShow");
    EXPECT_FALSE(NativeInterface::getCanAdRectSplashShow());
    failNextCallOf("reportScore");
    NativeInterface::reportScoreAndroid(40, 2);
    EXPECT_FALSE(env_->ExceptionCheck());
    NativeInterface::reportScoreAndroid(41, 2);
    // reportScore(40, 2) is in the record although it threw, because the host notes a call before
    // failing. The call with 41 shows that the failure was used up and no exception was left
    // behind.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"getCanAdRectSplashShow()", "reportScore(40, 2)",
                                                     "reportScore(41, 2)"}));
    const std::string log = logText();
    EXPECT_NE(log.find("Java exception in getCanAdRectSplashShow"), std::string::npos) << log;
    EXPECT_NE(log.find("Java exception in reportScore"), std::string::npos) << log;
}

TEST_F(NativeInterfaceTest, ACallFromAnotherThreadIsAttachedAndArrives) {
    // Set from the test thread and read from the worker: the setting belongs to the Java class,
    // not to a thread.
    setHostAnswer("setCanAdRectSplashShow", true);
    bool answer = false;
    std::thread worker([&] {
        NativeInterface::sendClearTracking(4);
        answer = NativeInterface::getCanAdRectSplashShow();
    });
    // The answer is written by the worker, so it may be read only after join().
    worker.join();
    EXPECT_TRUE(answer);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"sendClearTracking(4)", "getCanAdRectSplashShow()"}));
    // The worker was not attached before its first call; the second found its environment.
    EXPECT_EQ(logText(), "NativeInterface: Failed to get the environment using GetEnv()\n");
}

// A line per failure, under the interface's own tag: the bridge beneath says nothing of its own.
TEST_F(NativeInterfaceTest, EachFailureIsOneLineUnderNativeInterface) {
    // The calls capture by reference where they need the fixture or the absent path; both outlive
    // the table.
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string line;  // the whole line, or its start when it ends in "..."
    };
    const std::string absent = bridge_test::kPackage + "/Absent";
    const Case cases[] = {
        {"missing class",
         [&] {
             NativeInterface::setJavaClassPath(absent);
             NativeInterface::showIconAd(1);
             // Puts the path back inside the row, because the rows after it need the real class.
             NativeInterface::setJavaClassPath(bridge_test::kQuillora);
         },
         "NativeInterface: Failed to find class of " + absent},
        {"malformed text", [] { NativeInterface::launchTwitter("\xC0\xAF"); },
         "NativeInterface: launchTwitter was not called: its text was refused..."},
        {"malformed second text", [] { NativeInterface::launchTwitterWithImage("fine", "\xE3\x81"); },
         "NativeInterface: launchTwitterWithImage was not called: its text was refused..."},
        {"host throws",
         [&] {
             failNextCallOf("reportScore");
             NativeInterface::reportScoreAndroid(1, 2);
         },
         "NativeInterface: Java exception in reportScore: java.lang.IllegalStateException: host failure "
         "requested in reportScore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the log over, so the newline count below covers this row alone.
        ASSERT_TRUE(engine::setLogFile(logDir_.file("log.txt")));
        c.call();
        const std::string log = logText();
        // One newline means one line, so a second message from JniHelper for the same failure
        // would be noticed.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // A trailing "..." marks a line whose ending is left open. The three dots are cut off and
        // rfind with position 0 matches at the very start of the log, so it returns 0 on a match
        // and npos otherwise.
        const bool prefix = c.line.size() > 3 && c.line.compare(c.line.size() - 3, 3, "...") == 0;
        if (prefix)
            EXPECT_EQ(log.rfind(c.line.substr(0, c.line.size() - 3), 0), 0u) << log;
        else
            EXPECT_EQ(log, c.line + "\n");
        // The throwing host has recorded its call; the record is emptied for the next row.
        takeCalls();
    }
}

// The text is a C string, as the interface takes it, so unlike a string_view it cannot hold a nul.
struct TextCase {
    const char* name;
    const char* utf8;
    std::vector<char32_t> codePoints;
};

TEST_F(NativeInterfaceTest, ShareTextArrivesAsTheSameCharacters) {
    // The last row mixes characters that need escaping in source or in the record with ones of
    // three and four bytes. The empty row still has to arrive as a call, with no code points.
    const TextCase cases[] = {
        {"empty", "", {}},
        {"japanese",
         "ステージ3クリア！",
         {0x30B9, 0x30C6, 0x30FC, 0x30B8, '3', 0x30AF, 0x30EA, 0x30A2, 0xFF01}},
        {"emoji", "\xF0\x9F\x8E\x89 go", {0x1F389, ' ', 'g', 'o'}},
        {"mixed", "a\"\\\n日😀", {'a', '"', '\\', '\n', 0x65E5, 0x1F600}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        NativeInterface::launchTwitter(c.utf8);
        EXPECT_EQ(lastTextCodePoints(), c.codePoints);
        // Taken inside the loop, so a text that was dropped is pinned to its own row.
        EXPECT_EQ(takeCalls().size(), 1u);
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(NativeInterfaceTest, MalformedTextIsRefusedAndNothingIsCalled) {
    const char* const malformed[] = {
        "\xC3\x28",          // a lead without its continuation
        "ok \xED\xA0\x80",   // an encoded surrogate
        "\xC0\xAF",          // overlong
        "\xF4\x90\x80\x80",  // over U+10FFFF
        "\xE3\x81",          // truncated
        "\x80 stray",        // a stray continuation byte
    };
    for (const char* text : malformed) {
        // PrintToString escapes bytes that are not valid text, which keeps the failure message
        // readable.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        NativeInterface::launchTwitter(text);
        // The good first text makes sure the second one is checked too, and that no half-filled
        // call goes out.
        NativeInterface::launchTwitterWithImage("fine", text);
        EXPECT_TRUE(takeCalls().empty());
    }
    // A null text is also refused, but launchTwitter logs it as "no text", apart from the message
    // for malformed bytes.
    NativeInterface::launchTwitter(nullptr);
    NativeInterface::launchTwitterWithImage(nullptr, "/tmp/shot.png");
    EXPECT_TRUE(takeCalls().empty());
    const std::string log = logText();
    EXPECT_NE(log.find("NativeInterface: launchTwitter was not called: its text was refused"),
              std::string::npos);
    EXPECT_NE(log.find("NativeInterface: launchTwitterWithImage was not called: its text was refused"),
              std::string::npos);
    EXPECT_NE(log.find("NativeInterface: launchTwitter was not called: no text"), std::string::npos);

    // A refusal leaves nothing behind that would block the next good text.
    NativeInterface::launchTwitter("after");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"launchTwitter(\"after\")"});
}

// A host class that lacks launchReview and getCanAdRectSplashShow and takes an int in launchTwitter; it is
// only on a class loader of its own, which the bridge is handed as the application's.
class PartialHostTest : public NativeInterfaceTest {
protected:
    // The order matters. The old loader is saved before it is replaced, and the new one must be
    // current before the VM is handed over again, since that is when the bridge caches it. The
    // class path comes last because the base SetUp points it at the usual host. A fatal failure in
    // the base returns only from the base, hence the check before the JVM is used.
    void SetUp() override {
        NativeInterfaceTest::SetUp();
        if (HasFatalFailure())
            return;
        previous_ = contextLoader();
        JniLocalRef<jobject> loader = loaderOver(QUILLORA_JAVA_PARTIAL_HOST_JAR);
        ASSERT_TRUE(loader);
        setContextLoader(loader.get());
        JniHelper::setJavaVM(nullptr);
        JniHelper::setJavaVM(vm_);
        NativeInterface::setJavaClassPath(kPartialHost);
    }

    // The same order in reverse: the old loader has to be current again before the VM is handed
    // over, or the bridge would keep the partial one. The base then resets the class path.
    void TearDown() override {
        setContextLoader(previous_.get());
        JniHelper::setJavaVM(nullptr);
        JniHelper::setJavaVM(vm_);
        NativeInterfaceTest::TearDown();
    }

    // The partial host keeps its own list of calls, apart from the recorder behind takeCalls().
    std::vector<std::string> takePartialCalls() {
        std::vector<std::string> lines;
        // Found through the bridge, because the class is on the cached loader and not on the class
        // path, where a plain FindClass would look.
        JniLocalRef<jclass> partial(env_, JniHelper::findClass(env_, kPartialHost.c_str()));
        if (!partial) {
            // ASSERT macros cannot be used in a function that returns a value, so the failure is
            // added by hand and an empty list returned.
            ADD_FAILURE() << "the partial host class is not found";
            return lines;
        }
        JniLocalRef<jobjectArray> calls(
            env_, static_cast<jobjectArray>(env_->CallStaticObjectMethod(
                      partial.get(),
                      env_->GetStaticMethodID(partial.get(), "takeCalls", "()[Ljava/lang/String;"))));
        expectNoException();
        // A null array ends the loop at once. Each element is a new local reference, released at
        // the end of its round.
        for (jsize i = 0; calls && i < env_->GetArrayLength(calls.get()); ++i) {
            JniLocalRef<jstring> line(env_,
                                      static_cast<jstring>(env_->GetObjectArrayElement(calls.get(), i)));
            lines.push_back(JniHelper::jstringToUtf8(env_, line.get()));
        }
        return lines;
    }

    // A local reference is valid only on the thread that made it; SetUp and TearDown run on the
    // same one.
    JniLocalRef<jobject> previous_;
};

TEST_F(PartialHostTest, AMissingMethodIsLoggedAndTheOthersKeepWorking) {
    NativeInterface::showIconAd(3);
    NativeInterface::launchReview();
    EXPECT_FALSE(NativeInterface::getCanAdRectSplashShow());
    // JNI looks methods up by name and signature together, so a launchTwitter taking an int is as
    // good as missing.
    NativeInterface::launchTwitter("text");  // the host's launchTwitter takes no text
    NativeInterface::reportScoreAndroid(5, 2);
    EXPECT_FALSE(env_->ExceptionCheck());

    // Of the five operations, the two the class really has arrive, one before and one after the
    // failures. The other three leave one log line each.
    EXPECT_EQ(takePartialCalls(), (std::vector<std::string>{"showIconAd(3)", "reportScore(5, 2)"}));
    EXPECT_TRUE(takeCalls().empty()) << "the class on the class path was called";
    EXPECT_EQ(logText(),
              "NativeInterface: Failed to find static method id of launchReview\n"
              "NativeInterface: Failed to find static method id of getCanAdRectSplashShow\n"
              "NativeInterface: Failed to find static method id of launchTwitter\n");
}

}  // namespace

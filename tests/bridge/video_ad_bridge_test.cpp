// The rewarded video against a real JVM: the questions reach the host's VideoAdActivity by name and
// signature, a missing class or method answers false with its log line, and the three native methods that
// VideoAdActivity declares, called in Java, reach the game through the exported entry points.
#include "VideoAd/VideoAdUtil_Android.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Game/Layers/ReviveLayer.h"
#include "VideoAd/VideoAdDelegate.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "engine/platform/JniHelper.h"
#include "tests/bridge/JvmFixture.h"

namespace {

using bridge_test::kQuillora;
using bridge_test::kVideoAd;
using engine::JniHelper;
using engine::JniLocalRef;

// The # operator turns its argument into text without expanding it, so a single macro would give
// the text of the QUILLORA_VIDEO_AD_NATIVE call itself. VIDEO_AD_TEST_NAME passes its argument
// through one more macro call, which expands it first and yields the symbol's real name.
#define VIDEO_AD_TEST_STRING(x) #x
#define VIDEO_AD_TEST_NAME(x) VIDEO_AD_TEST_STRING(x)

// The JNI rule for a native method's symbol: "Java_", the class and the method, each escaped.
std::string jniMangled(const std::string& name) {
    // A slash becomes a bare underscore, so a real underscore must become "_1" to keep the two
    // apart: "a/b" gives "a_b" and "a_b" gives "a_1b".
    std::string out;
    for (const char c : name) {
        if (c == '/') {
            out += '_';
        } else if (c == '_') {
            out += "_1";
        } else if (c == ';') {
            out += "_2";
        } else if (c == '[') {
            out += "_3";
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += c;
        } else {
            // The longest escape is six characters, as in "_00024" for '$', plus the closing zero,
            // which fits in 8. The cast to unsigned char matters where char is signed: a negative
            // value would be widened and print eight hex digits instead of four.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "_0%04x", static_cast<unsigned char>(c));
            out += escaped;
        }
    }
    return out;
}

// The two parts are escaped before they are joined, so the underscore between them stays a plain
// separator. No argument signature is appended, since JNI asks for that only when a class
// overloads a native method.
std::string jniSymbol(const std::string& className, const std::string& method) {
    return "Java_" + jniMangled(className) + "_" + jniMangled(method);
}

// "VideoAdUtil_Android.cpp <line>: error to get methodInfo".
bool isMethodInfoError(const std::string& line) {
    // The source line number in the message is left open, so an edit that moves the code in
    // VideoAdUtil_Android.cpp does not break the tests.
    const std::string file = "VideoAdUtil_Android.cpp ";
    const std::string text = ": error to get methodInfo";
    // The size test comes first: it keeps the subtraction below from wrapping on a short line, and
    // its <= demands at least one character between the two fixed texts.
    if (line.size() <= file.size() + text.size() || line.compare(0, file.size(), file) != 0 ||
        line.compare(line.size() - text.size(), text.size(), text) != 0)
        return false;
    // For "VideoAdUtil_Android.cpp 57: error to get methodInfo" this cuts out "57", and the next
    // line accepts digits alone.
    const std::string number = line.substr(file.size(), line.size() - file.size() - text.size());
    return number.find_first_not_of("0123456789") == std::string::npos;
}

// Keeps one word for each callback in the order they arrive. Tests compare the whole list, so a
// repeated or misplaced callback fails as clearly as a lost one.
class RecordingDelegate : public VideoAdDelegate {
public:
    void onReportVideoAdAvailable() override { calls.push_back("available"); }
    void showVideoAdCallbackDidFinishVideoSucceeded() override { calls.push_back("finished"); }
    void onReportVideoAdClosed() override { calls.push_back("closed"); }
    std::vector<std::string> calls;
};

// Stands behind a ReviveLayer as the receiver of its result: a run ends up with "revive" or
// "ending" in the list, and comparing the full list shows that the layer reported once.
class RecordingReviveDelegate : public ReviveDelegate {
public:
    void reviveTouched() override { calls.push_back("revive"); }
    void displayEndingLayer() override { calls.push_back("ending"); }
    std::vector<std::string> calls;
};

class VideoAdBridgeTest : public bridge_test::JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        // getInstance() gives an object shared by the whole process. The cast confirms that this
        // build uses the Android bridge, and the assertion stops the set-up before a null pointer
        // is used.
        util_ = dynamic_cast<VideoAdUtil_Android*>(VideoAdUtil::getInstance());
        ASSERT_NE(util_, nullptr);
        // The bridge outlives each test, so a delegate from an earlier one would point at an
        // object that is gone.
        util_->destroyDelegate();
        VideoAdUtil_Android::setJavaClassPath(kVideoAd);
        registerNatives();
    }
    void TearDown() override {
        // Clear the delegate before the objects it may point to go away: delegate_ dies with this
        // fixture, and a ReviveLayer dies with its scene.
        util_->destroyDelegate();
        VideoAdUtil_Android::setJavaClassPath(kVideoAd);
        // The director, frame cache, file settings and defaults are shared too. runGameScene()
        // fills them, so they are emptied here for the next test, and the base fixture is taken
        // down last.
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::FileUtils::reset();
        engine::UserDefault::reset();
        JvmFixture::TearDown();
    }

    // The JVM of a test program does not search the program for native methods as it searches a loaded
    // library, so the exported entry points are bound by hand, under the names Java gives them.
    void registerNatives() {
        auto video = hostClass(kVideoAd);
        ASSERT_TRUE(video);
        // The JNI header of the JDK declares these fields as char* without const, hence the casts.
        // "()V" means no arguments and no result, and "(Z)V" means one boolean and no result.
        JNINativeMethod methods[] = {
            {const_cast<char*>("reportVideoAdAvailable"), const_cast<char*>("()V"),
             reinterpret_cast<void*>(&QUILLORA_VIDEO_AD_NATIVE(reportVideoAdAvailable))},
            {const_cast<char*>("didVideoAdShowFinish"), const_cast<char*>("(Z)V"),
             reinterpret_cast<void*>(&QUILLORA_VIDEO_AD_NATIVE(didVideoAdShowFinish))},
            {const_cast<char*>("reportVideoAdClosed"), const_cast<char*>("()V"),
             reinterpret_cast<void*>(&QUILLORA_VIDEO_AD_NATIVE(reportVideoAdClosed))},
        };
        // The count must match the array. A name or signature that the Java class does not declare
        // as native makes this call fail with a pending NoSuchMethodError.
        ASSERT_EQ(env_->RegisterNatives(video.get(), methods, 3), JNI_OK);
        expectNoException();
    }

    // Prepares the Java side's reply through one of its static setters. The name must be that of a
    // static method taking one boolean, because the looked-up id is used without a check.
    void setAnswer(const char* setter, bool answer) {
        auto video = hostClass(kVideoAd);
        env_->CallStaticVoidMethod(video.get(), env_->GetStaticMethodID(video.get(), setter, "(Z)V"),
                                   static_cast<jboolean>(answer));
        expectNoException();
    }

    // Java calls one of the host's native report methods.
    static void javaReports(JNIEnv* env, const char* method, const char* signature, bool flag = true) {
        // The environment comes in as a parameter because a JNIEnv is valid on one thread only,
        // and one test calls this from a thread of its own. Being static, it can be called there
        // from a lambda that captures nothing.
        JniLocalRef<jclass> video(env, JniHelper::findClass(env, kVideoAd.c_str()));
        ASSERT_TRUE(video);
        const jmethodID id = env->GetStaticMethodID(video.get(), method, signature);
        ASSERT_NE(id, nullptr) << method;
        // The character after the opening bracket tells the two forms apart: 'Z' in "(Z)V", ')' in
        // "()V". The arguments passed must match the signature, so flag goes along only in the
        // first form.
        if (signature[1] == 'Z')
            env->CallStaticVoidMethod(video.get(), id, static_cast<jboolean>(flag));
        else
            env->CallStaticVoidMethod(video.get(), id);
        EXPECT_FALSE(env->ExceptionCheck()) << method;
        // Most JNI functions must not be called while an exception is pending, so a failure here
        // is cleared before the test goes on.
        env->ExceptionClear();
    }

    // Splits the log for exact counts. A newline at the end adds no empty line, and an empty log
    // gives an empty list.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::istringstream in(logText());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // A running scene on the game's atlas, for overlays.
    void runGameScene() {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(engine::Size(640, 960));
        // The frame and the design area have the same 2:3 shape, so one design unit covers 640 /
        // 320 = 2 pixels, the same factor as the content scale below.
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
        director->setContentScaleFactor(2.f);
        // The resource root and search paths must be in place before the plist is loaded, since it
        // is named without a folder.
        engine::FileUtils::reset();
        engine::FileUtils::getInstance()->setResourceRoot(testing_support::resourceDir());
        engine::FileUtils::getInstance()->setSearchPaths({"fonts", "images", "sounds"});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_image.plist");
        engine::UserDefault::reset();
        // The defaults go to a file in the test's own log folder, so the values of one test do not
        // reach another.
        engine::UserDefault::getInstance()->setFilePath(logDir_.file("UserDefault.xml"));
        engine::AudioEngine::useRecordingBackend();
        director->runWithScene(engine::Scene::create());
        step();
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->mainLoop(nullptr);
    }

    VideoAdUtil_Android* util_ = nullptr;
    RecordingDelegate delegate_;
};

TEST_F(VideoAdBridgeTest, TheEntryPointsCarryTheJniNamesOfTheBuildsPackage) {
    const struct {
        const char* exported;
        const char* method;
    } cases[] = {
        {VIDEO_AD_TEST_NAME(QUILLORA_VIDEO_AD_NATIVE(reportVideoAdAvailable)), "reportVideoAdAvailable"},
        {VIDEO_AD_TEST_NAME(QUILLORA_VIDEO_AD_NATIVE(didVideoAdShowFinish)), "didVideoAdShowFinish"},
        {VIDEO_AD_TEST_NAME(QUILLORA_VIDEO_AD_NATIVE(reportVideoAdClosed)), "reportVideoAdClosed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.exported, jniSymbol(kVideoAd, c.method));
    // The loop above compares the macro with the helper, and both could share a mistake. These
    // fixed strings check the helper by itself, the second one with an underscore in the package
    // name.
    EXPECT_EQ(jniSymbol("com/velmoss/quillora/VideoAdActivity", "didVideoAdShowFinish"),
              "Java_com_velmoss_quillora_VideoAdActivity_didVideoAdShowFinish");
    EXPECT_EQ(jniSymbol("com/my_game/VideoAdActivity", "reportVideoAdClosed"),
              "Java_com_my_1game_VideoAdActivity_reportVideoAdClosed");
}

TEST_F(VideoAdBridgeTest, TheQuestionsReachTheHostAndAnswerWhatItSays) {
    // Both answers are tried, because a bridge that returned a constant would pass with one of
    // them.
    for (const bool answer : {true, false}) {
        setAnswer("setVideoAvailable", answer);
        setAnswer("setShowAdVideoAnswer", answer);
        EXPECT_EQ(util_->getIsVideoAvailable(), answer);
        EXPECT_EQ(util_->showAdVideo(&delegate_), answer);
        // The delegate stays set even when the host says that no video was shown.
        EXPECT_EQ(util_->getDelegate(), &delegate_);
        // The exact list shows that each question makes one Java call. takeCalls() also empties
        // the record, so the next check sees just the call after it.
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{"getIsVideoAvailable()", "showAdVideo()"}));
        // Through the shared object too, as the game asks.
        EXPECT_EQ(VideoAdUtil::getInstance()->getIsVideoAvailable(), answer);
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"getIsVideoAvailable()"});
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(VideoAdBridgeTest, AMissingClassOrMethodAnswersFalseWithItsLine) {
    // With both answers set to true, a false below can come only from the failed lookup.
    setAnswer("setVideoAvailable", true);
    setAnswer("setShowAdVideoAnswer", true);
    // A class that does not exist, and the other host class that has neither method.
    for (const std::string& path : {bridge_test::kPackage + "/NoSuchActivity", kQuillora}) {
        VideoAdUtil_Android::setJavaClassPath(path);
        EXPECT_FALSE(util_->getIsVideoAvailable()) << path;
        EXPECT_FALSE(util_->showAdVideo(&delegate_)) << path;
        // A failed JNI lookup leaves a Java exception pending, so this shows that the bridge
        // cleared it.
        EXPECT_FALSE(env_->ExceptionCheck());
        int lines = 0;
        for (const std::string& l : logLines())
            lines += isMethodInfoError(l) ? 1 : 0;
        // One line for each of the two questions.
        EXPECT_EQ(lines, 2) << logText();
        // That line is the whole report: the lookup beneath says nothing of its own.
        EXPECT_EQ(logLines().size(), 2u) << logText();
        // Opens the log afresh, so the second path also counts from zero.
        ASSERT_TRUE(engine::setLogFile(logDir_.file("log.txt")));
    }
    EXPECT_TRUE(takeCalls().empty());
    // Back on the real class, the questions work again.
    VideoAdUtil_Android::setJavaClassPath(kVideoAd);
    EXPECT_TRUE(util_->getIsVideoAvailable());
}

TEST_F(VideoAdBridgeTest, AHostThatThrowsAnswersFalseAndLeavesNoException) {
    // The host would say true, so the false below comes from the exception.
    setAnswer("setVideoAvailable", true);
    auto recorder = hostClass(bridge_test::kRecorder);
    JniLocalRef<jstring> method(env_, env_->NewStringUTF("getIsVideoAvailable"));
    env_->CallStaticVoidMethod(
        recorder.get(), env_->GetStaticMethodID(recorder.get(), "failNextCallOf", "(Ljava/lang/String;)V"),
        method.get());
    expectNoException();
    EXPECT_FALSE(util_->getIsVideoAvailable());
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_NE(logText().find("host failure requested in getIsVideoAvailable"), std::string::npos)
        << logText();
    // The requested failure holds for one call: the same question now gets the host's real answer.
    EXPECT_TRUE(util_->getIsVideoAvailable());
}

TEST_F(VideoAdBridgeTest, EachNativeReportCalledInJavaReachesTheDelegate) {
    const struct {
        const char* method;
        const char* signature;
        const char* call;
    } cases[] = {
        {"reportVideoAdAvailable", "()V", "available"},
        {"didVideoAdShowFinish", "(Z)V", "finished"},
        {"reportVideoAdClosed", "()V", "closed"},
    };
    for (const auto& c : cases) {
        // A new delegate in each pass keeps earlier calls out of the comparison. It dies when the
        // pass ends, so it must be replaced or cleared before the next report.
        RecordingDelegate delegate;
        util_->setDelegate(&delegate);
        // No frame is stepped here: a report made on the engine's own thread reaches the delegate
        // before the call returns.
        javaReports(env_, c.method, c.signature);
        EXPECT_EQ(delegate.calls, std::vector<std::string>{c.call}) << c.method;
        EXPECT_EQ(logLines().back(), c.method);
    }
    // With no delegate the reports only write their lines.
    util_->destroyDelegate();
    for (const auto& c : cases)
        javaReports(env_, c.method, c.signature);
    // Three reports with a delegate and three without, one line each.
    EXPECT_EQ(logLines().size(), 6u);
    EXPECT_TRUE(delegate_.calls.empty());
}

TEST_F(VideoAdBridgeTest, AReportFromAJavaThreadWaitsForTheEngineFrame) {
    engine::Director::getInstance()->reset();
    util_->setDelegate(&delegate_);
    std::thread host([] {
        // A thread started in C++ has no JNIEnv of its own until it is attached to the JVM, so it
        // must ask for one and not borrow env_.
        JNIEnv* env = JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
        javaReports(env, "didVideoAdShowFinish", "(Z)V");
    });
    // Joining first means that the report has fully run and that the lists are read without a
    // race.
    host.join();
    // The log line is written at once on the reporting thread; the delegate's call is held back
    // until the step below.
    EXPECT_EQ(logLines(), std::vector<std::string>{"didVideoAdShowFinish"});
    EXPECT_TRUE(delegate_.calls.empty()) << "not on the host's thread";
    step();
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"finished"});
}

TEST_F(VideoAdBridgeTest, AVideoWatchedInJavaRevivesTheRun) {
    runGameScene();
    setAnswer("setVideoAvailable", true);
    setAnswer("setShowAdVideoAnswer", true);
    RecordingReviveDelegate revive;
    ReviveLayer* layer = ReviveLayer::createWithDelegate(&revive, 40, 60);
    ASSERT_NE(layer, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(layer, 16, 16);
    step();
    layer->reviveTouched();
    // One touch asks whether a video is there and then shows it, and the layer has made itself the
    // delegate for the reports that follow.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"getIsVideoAvailable()", "showAdVideo()"}));
    EXPECT_EQ(util_->getDelegate(), layer);

    javaReports(env_, "didVideoAdShowFinish", "(Z)V");
    // A watched video is closed as well. The list below must hold a single "revive", so the close
    // after a finish adds no ending.
    javaReports(env_, "reportVideoAdClosed", "()V");
    step(2);
    EXPECT_EQ(revive.calls, std::vector<std::string>{"revive"});
    EXPECT_EQ(util_->getDelegate(), nullptr);
}

TEST_F(VideoAdBridgeTest, AVideoClosedInJavaLeadsToTheEnding) {
    runGameScene();
    setAnswer("setVideoAvailable", true);
    RecordingReviveDelegate revive;
    ReviveLayer* layer = ReviveLayer::createWithDelegate(&revive, 40, 60);
    ASSERT_NE(layer, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(layer, 16, 16);
    step();
    layer->reviveTouched();
    javaReports(env_, "reportVideoAdClosed", "()V");
    // Checked before a frame is stepped, since the report came on the engine's thread and takes
    // effect directly.
    EXPECT_EQ(revive.calls, std::vector<std::string>{"ending"});
    // A late report of a finished video reaches no one.
    javaReports(env_, "didVideoAdShowFinish", "(Z)V");
    // Two frames give a delayed call the chance to show up; the list must still hold the one
    // ending.
    step(2);
    EXPECT_EQ(revive.calls, std::vector<std::string>{"ending"});
}

}  // namespace

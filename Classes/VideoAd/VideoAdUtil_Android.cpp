#include "VideoAd/VideoAdUtil_Android.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Native/NativeHost.h"
#include "Native/NativeInterface.h"
#include "VideoAd/VideoAdDelegate.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/platform/JniHelper.h"

namespace {

#ifdef __FILE_NAME__
constexpr const char* kSourceFile = __FILE_NAME__;
#else
constexpr const char* kSourceFile = "VideoAdUtil_Android.cpp";
#endif

constexpr const char* kReportsKey = "VideoAdUtil_Android host reports";

enum class Report { Available, ShowFinished, Closed };

struct PendingReport {
    Report report;
    bool succeeded;
};

// Reports that came in on another thread than the engine's, waiting for its next frame. Only the engine's
// thread touches the delegate; this is what the two threads share.
struct ReportQueue {
    std::mutex mutex;
    std::thread::id engineThread;
    bool engineThreadKnown = false;
    bool waiting = false;  // a delegate is registered, so reports are worth keeping
    std::vector<PendingReport> pending;
};

ReportQueue& reportQueue() {
    static ReportQueue queue;
    return queue;
}

std::string& javaClassPath() {
    static std::string path = QUILLORA_JAVA_PACKAGE "/VideoAdActivity";
    return path;
}

// The one platform object, made when the library is loaded.
VideoAdUtil_Android sharedAndroidObject;

void act(Report report, bool succeeded) {
    switch (report) {
        case Report::Available:
            sharedAndroidObject.reportVideoAdAvailable();
            break;
        case Report::ShowFinished:
            sharedAndroidObject.didVideoAdShowFinish(succeeded);
            break;
        case Report::Closed:
            sharedAndroidObject.reportVideoAdClosed();
            break;
    }
}

// Runs on the engine's thread, once a frame while a delegate is registered.
void runPendingReports() {
    std::vector<PendingReport> reports;
    {
        ReportQueue& queue = reportQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.pending.empty())
            return;
        reports.swap(queue.pending);
    }
    for (const PendingReport& pending : reports)
        act(pending.report, pending.succeeded);
}

void deliver(Report report, bool succeeded) {
    {
        ReportQueue& queue = reportQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        const bool elsewhere = queue.engineThreadKnown && queue.engineThread != std::this_thread::get_id();
        if (elsewhere) {
            if (queue.waiting) {
                try {
                    queue.pending.push_back({report, succeeded});
                } catch (...) {
                    engine::log("VideoAdUtil_Android: a host report was lost");
                }
            }
            return;
        }
    }
    act(report, succeeded);
}

// The delegate is registered from the engine's thread: remember it, forget reports meant for an earlier
// delegate, and look for reports from other threads every frame.
void startWaiting(const void* target) {
    {
        ReportQueue& queue = reportQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.engineThread = std::this_thread::get_id();
        queue.engineThreadKnown = true;
        queue.waiting = true;
        queue.pending.clear();
    }
    if (engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler())
        scheduler->schedule([](float) { runPendingReports(); }, target, 0.f, kReportsKey);
}

void stopWaiting(const void* target) {
    {
        ReportQueue& queue = reportQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.waiting = false;
        queue.pending.clear();
    }
    if (engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler())
        scheduler->unschedule(kReportsKey, target);
}

// A yes/no question to the host's video class. false, with the source line of the caller, when the class
// or the method cannot be found; that line is the only one, so the lookup itself stays quiet.
bool askJavaHost(const char* method, int line) {
    const std::string path = javaClassPath();
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, path.c_str(), method, "()Z",
                                                engine::JniReporting{nullptr})) {
        engine::log("%s %d: error to get methodInfo", kSourceFile, line);
        return false;
    }
    const jboolean answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    const bool threw = engine::JniHelper::checkException(info.env, method);
    info.reset();
    return !threw && answer == JNI_TRUE;
}

NativeHost* desktopHost(const char* method) {
    NativeHost* host = NativeInterface::getHost();
    if (!host)
        engine::log("VideoAdUtil_Android: no host to ask %s", method);
    return host;
}

}  // namespace

VideoAdUtil* VideoAdUtil::getInstance() {
    if (!_sharedVideoAdUtil) {
        // Only before the library's objects are made or after they are gone: a video is never available.
        static VideoAdUtil noVideo;
        return &noVideo;
    }
    return _sharedVideoAdUtil;
}

VideoAdUtil_Android::VideoAdUtil_Android() {
    delegate = nullptr;
    share();
}

VideoAdUtil_Android::~VideoAdUtil_Android() {
    if (_sharedVideoAdUtil == this)
        _sharedVideoAdUtil = nullptr;
}

bool VideoAdUtil_Android::showAdVideo(VideoAdDelegate* videoDelegate) {
    setDelegate(videoDelegate);
    if (engine::JniHelper::getJavaVM())
        return askJavaHost("showAdVideo", __LINE__);
    NativeHost* host = desktopHost("showAdVideo");
    return host && host->showAdVideo();
}

void VideoAdUtil_Android::setDelegate(VideoAdDelegate* videoDelegate) {
    delegate = videoDelegate;
    if (delegate)
        startWaiting(this);
    else
        stopWaiting(this);
}

void VideoAdUtil_Android::destroyDelegate() {
    delegate = nullptr;
    stopWaiting(this);
}

bool VideoAdUtil_Android::getIsVideoAvailable() {
    if (engine::JniHelper::getJavaVM())
        return askJavaHost("getIsVideoAvailable", __LINE__);
    NativeHost* host = desktopHost("getIsVideoAvailable");
    return host && host->getIsVideoAvailable();
}

void VideoAdUtil_Android::reportVideoAdAvailable() {
    if (delegate)
        delegate->onReportVideoAdAvailable();
}

void VideoAdUtil_Android::didVideoAdShowFinish(bool /*succeeded*/) {
    if (delegate)
        delegate->showVideoAdCallbackDidFinishVideoSucceeded();
}

void VideoAdUtil_Android::reportVideoAdClosed() {
    if (delegate)
        delegate->onReportVideoAdClosed();
}

void VideoAdUtil_Android::nativeReportVideoAdAvailable() {
    engine::log("reportVideoAdAvailable");
    deliver(Report::Available, false);
}

void VideoAdUtil_Android::nativeDidVideoAdShowFinish(bool succeeded) {
    engine::log("didVideoAdShowFinish");
    deliver(Report::ShowFinished, succeeded);
}

void VideoAdUtil_Android::nativeReportVideoAdClosed() {
    engine::log("reportVideoAdClosed");
    deliver(Report::Closed, false);
}

void VideoAdUtil_Android::setJavaClassPath(const std::string& classPath) {
    javaClassPath() = classPath;
}

extern "C" {

JNIEXPORT void JNICALL QUILLORA_VIDEO_AD_NATIVE(reportVideoAdAvailable)(JNIEnv*, jclass) {
    VideoAdUtil_Android::nativeReportVideoAdAvailable();
}

JNIEXPORT void JNICALL QUILLORA_VIDEO_AD_NATIVE(didVideoAdShowFinish)(JNIEnv*, jclass, jboolean succeeded) {
    VideoAdUtil_Android::nativeDidVideoAdShowFinish(succeeded == JNI_TRUE);
}

JNIEXPORT void JNICALL QUILLORA_VIDEO_AD_NATIVE(reportVideoAdClosed)(JNIEnv*, jclass) {
    VideoAdUtil_Android::nativeReportVideoAdClosed();
}

}  // extern "C"

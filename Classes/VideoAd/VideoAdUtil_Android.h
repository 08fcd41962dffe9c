// The rewarded video of the phone's host: questions go to static methods of the host's Java class
// VideoAdActivity, and its three native report methods come back in through the JNI entry points below.
// Without a Java VM the questions go to the registered desktop host (NativeInterface::getHost()) instead.
// Exactly one object exists, made when the library is loaded; it is the shared VideoAdUtil.
#pragma once

#include <jni.h>

#include <string>

#include "VideoAd/VideoAdUtil.h"

class VideoAdUtil_Android : public VideoAdUtil {
public:
    VideoAdUtil_Android();
    ~VideoAdUtil_Android() override;
    VideoAdUtil_Android(const VideoAdUtil_Android&) = delete;
    VideoAdUtil_Android& operator=(const VideoAdUtil_Android&) = delete;

    bool showAdVideo(VideoAdDelegate* delegate) override;
    void setDelegate(VideoAdDelegate* delegate) override;
    void destroyDelegate() override;
    bool getIsVideoAvailable() override;
    void reportVideoAdAvailable() override;
    // Any flag counts as watched: the host only sends this report for a finished video.
    void didVideoAdShowFinish(bool succeeded) override;
    void reportVideoAdClosed() override;

    VideoAdDelegate* getDelegate() const { return delegate; }

    // The host's reports as its native methods deliver them: a debug-log line with the method's name, then
    // the report on the one object. On the engine's thread (the one that registered the delegate) the report
    // acts at once; from any other thread it waits for the engine's next frame.
    static void nativeReportVideoAdAvailable();
    static void nativeDidVideoAdShowFinish(bool succeeded);
    static void nativeReportVideoAdClosed();

    // The host's video class, slash-separated; the package is a build setting. Set it before calls begin.
    static void setJavaClassPath(const std::string& classPath);

private:
    VideoAdDelegate* delegate = nullptr;  // not owned
};

// The exported names of the native methods of VideoAdActivity, by the JNI rule for the build's package
// (QUILLORA_JNI_PACKAGE is the package in that rule's form: "com_velmoss_quillora").
#define QUILLORA_VIDEO_AD_JOIN(a, b, c) a##b##c
#define QUILLORA_VIDEO_AD_NAME(package, method) \
    QUILLORA_VIDEO_AD_JOIN(Java_, package, _VideoAdActivity_##method)
#define QUILLORA_VIDEO_AD_NATIVE(method) QUILLORA_VIDEO_AD_NAME(QUILLORA_JNI_PACKAGE, method)

extern "C" {
JNIEXPORT void JNICALL QUILLORA_VIDEO_AD_NATIVE(reportVideoAdAvailable)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL QUILLORA_VIDEO_AD_NATIVE(didVideoAdShowFinish)(JNIEnv* env, jclass cls,
                                                                      jboolean succeeded);
JNIEXPORT void JNICALL QUILLORA_VIDEO_AD_NATIVE(reportVideoAdClosed)(JNIEnv* env, jclass cls);
}

/*
 * Forwards each game request to the host application by one of two routes. If a Java VM has been
 * set, the call goes to a static method of the host class through JniHelper; otherwise it goes to
 * the registered NativeHost, and with neither it is logged and dropped. The VM is looked up on
 * each call, so the route can change while the program runs. The class path and the host pointer
 * are the only state kept here.
 */
#include "Native/NativeInterface.h"

#include <atomic>
#include <string>

#include "Native/NativeHost.h"
#include "engine/Log.h"
#include "engine/platform/JniHelper.h"

namespace {

using engine::JniHelper;

constexpr const char* kTag = "NativeInterface";
// Every failure of a call into the host is one line of the host interface's own, under its tag.
constexpr engine::JniReporting kReporting{kTag, true};

// Not owned: nothing here deletes the host, so whoever registers it must keep it alive until it is
// replaced. The atomic covers the pointer, not the object behind it.
std::atomic<NativeHost*> registeredHost{nullptr};

// Being local to the function, the string is built on first use and is ready even for calls made
// during static initialisation elsewhere.
std::string& javaClassPath() {
    static std::string path = QUILLORA_JAVA_PACKAGE "/Quillora";
    return path;
}

// One static method of the host class; the environment, the class and the method are looked up afresh.
template <class... Args>
void callJavaVoid(const char* name, const char* signature, const Args&... args) {
    // The copy keeps the characters valid for the whole call, even if that call leads to
    // setJavaClassPath.
    const std::string path = javaClassPath();
    JniHelper::callStaticVoidMethod(kReporting, path.c_str(), name, signature, args...);
}

bool callJavaBoolean(const char* name, const char* signature) {
    const std::string path = javaClassPath();
    return JniHelper::callStaticBooleanMethod(kReporting, path.c_str(), name, signature);
}

NativeHost* desktopHost(const char* operation) {
    NativeHost* host = registeredHost.load();
    if (!host)
        engine::platformLog(kTag, "No host to take %s", operation);
    return host;
}

// Only null is refused; an empty string passes. Callers check before choosing a route, because
// building a string_view from a null pointer is undefined behaviour.
bool hasText(const char* text, const char* operation) {
    if (!text)
        engine::platformLog(kTag, "%s was not called: no text", operation);
    return text != nullptr;
}

}  // namespace

void NativeInterface::launchTwitter(const char* text) {
    if (!hasText(text, "launchTwitter"))
        return;
    // The signature is a JNI descriptor, here one String in and nothing back. It must match the
    // host's static method exactly or the lookup fails.
    if (JniHelper::getJavaVM())
        callJavaVoid("launchTwitter", "(Ljava/lang/String;)V", text);
    else if (NativeHost* host = desktopHost("launchTwitter"))
        host->launchTwitter(text);
}

void NativeInterface::launchTwitterWithImage(const char* text, const char* image) {
    // The test stops at the first missing text, so two nulls still give one log line.
    if (!hasText(text, "launchTwitterWithImage") || !hasText(image, "launchTwitterWithImage"))
        return;
    if (JniHelper::getJavaVM()) {
        callJavaVoid("launchTwitterWithImage", "(Ljava/lang/String;Ljava/lang/String;)V", text, image);
    } else if (NativeHost* host = desktopHost("launchTwitterWithImage")) {
        host->launchTwitterWithImage(text, image);
    }
}

void NativeInterface::launchReview() {
    if (JniHelper::getJavaVM())
        callJavaVoid("launchReview", "()V");
    else if (NativeHost* host = desktopHost("launchReview"))
        host->launchReview();
}

bool NativeInterface::getCanAdRectSplashShow() {
    if (JniHelper::getJavaVM())
        return callJavaBoolean("getCanAdRectSplashShow", "()Z");
    NativeHost* host = desktopHost("getCanAdRectSplashShow");
    // With no host to ask, the answer is false.
    return host && host->getCanAdRectSplashShow();
}

bool NativeInterface::getNeedToDisplayAd() {
    return true;
}

void NativeInterface::showIconAd(int placement) {
    if (JniHelper::getJavaVM())
        callJavaVoid("showIconAd", "(I)V", placement);
    else if (NativeHost* host = desktopHost("showIconAd"))
        host->showIconAd(placement);
}

void NativeInterface::showAdSplash(int kind) {
    if (JniHelper::getJavaVM())
        callJavaVoid("showAdSplash", "(I)V", kind);
    else if (NativeHost* host = desktopHost("showAdSplash"))
        host->showAdSplash(kind);
}

// The host's own name for this operation is showAllLeaderBoard, on both routes and in the log.
void NativeInterface::leaderBoard() {
    if (JniHelper::getJavaVM())
        callJavaVoid("showAllLeaderBoard", "()V");
    else if (NativeHost* host = desktopHost("showAllLeaderBoard"))
        host->showAllLeaderBoard();
}

void NativeInterface::leaderBoardAndroid(int board) {
    if (JniHelper::getJavaVM())
        callJavaVoid("showLeaderBoard", "(I)V", board);
    else if (NativeHost* host = desktopHost("showLeaderBoard"))
        host->showLeaderBoard(board);
}

// Both arguments are ints, so neither the compiler nor the "(II)V" lookup would notice them
// swapped: score comes first, then board.
void NativeInterface::reportScoreAndroid(int score, int board) {
    if (JniHelper::getJavaVM())
        callJavaVoid("reportScore", "(II)V", score, board);
    else if (NativeHost* host = desktopHost("reportScore"))
        host->reportScore(score, board);
}

void NativeInterface::reportAchievementAndroid(int id) {
    if (JniHelper::getJavaVM())
        callJavaVoid("reportAchievement", "(I)V", id);
    else if (NativeHost* host = desktopHost("reportAchievement"))
        host->reportAchievement(id);
}

void NativeInterface::sendStartTracking(int id) {
    if (JniHelper::getJavaVM())
        callJavaVoid("sendStartTracking", "(I)V", id);
    else if (NativeHost* host = desktopHost("sendStartTracking"))
        host->sendStartTracking(id);
}

void NativeInterface::sendClearTracking(int id) {
    if (JniHelper::getJavaVM())
        callJavaVoid("sendClearTracking", "(I)V", id);
    else if (NativeHost* host = desktopHost("sendClearTracking"))
        host->sendClearTracking(id);
}

void NativeInterface::launchUrl(const char*) {}

// Null unregisters the current host. A host registered while a Java VM is set is kept but not
// called, since the methods try the VM first.
void NativeInterface::setHost(NativeHost* host) {
    registeredHost = host;
}

NativeHost* NativeInterface::getHost() {
    return registeredHost.load();
}

// Takes effect from the next call into Java. The path needs slashes between packages, as JNI class
// lookup expects, and the string has no lock, so set it while no other thread is calling the host.
void NativeInterface::setJavaClassPath(const std::string& classPath) {
    javaClassPath() = classPath;
}

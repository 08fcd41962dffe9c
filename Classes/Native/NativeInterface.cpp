#include "Native/NativeInterface.h"

#include <jni.h>

#include <atomic>
#include <string_view>
#include <tuple>

#include "Native/NativeHost.h"
#include "engine/Log.h"
#include "engine/platform/JniHelper.h"

namespace {

using engine::JniHelper;
using engine::JniLocalRef;

constexpr const char* kTag = "NativeInterface";
constexpr jint kJniVersion = 0x00010004;

std::atomic<NativeHost*> registeredHost{nullptr};

std::string& javaClassPath() {
    static std::string path = QUILLORA_JAVA_PACKAGE "/Quillora";
    return path;
}

// The calling thread's environment; a thread that is not attached yet is attached (and detached again by
// the bridge when it ends).
JNIEnv* environment(JavaVM* vm) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_OK && env)
        return env;
    engine::platformLog(kTag, "Failed to get the environment using GetEnv()");
    env = JniHelper::getEnv();
    if (!env)
        engine::platformLog(kTag, "Failed to get the environment using AttachCurrentThread()");
    return env;
}

// One static method of the host class, looked up afresh for every call.
struct HostMethod {
    JNIEnv* env = nullptr;
    JniLocalRef<jclass> hostClass;
    jmethodID id = nullptr;

    bool find(JavaVM* vm, const char* name, const char* signature) {
        env = environment(vm);
        if (!env)
            return false;
        JniHelper::checkException(env, "an earlier call");  // nothing may be called while one is pending
        const std::string path = javaClassPath();
        hostClass = JniLocalRef<jclass>(env, JniHelper::findClass(env, path.c_str()));
        if (!hostClass) {
            engine::platformLog(kTag, "Failed to find class of %s", path.c_str());
            return false;
        }
        id = env->GetStaticMethodID(hostClass.get(), name, signature);
        if (!id || env->ExceptionCheck()) {
            env->ExceptionClear();  // NoSuchMethodError
            engine::platformLog(kTag, "Failed to find static method id of %s", name);
            return false;
        }
        return true;
    }
};

jint toJava(JNIEnv*, int value, bool&) {
    return static_cast<jint>(value);
}

JniLocalRef<jstring> toJava(JNIEnv* env, std::string_view text, bool& allOk) {
    bool ok = false;
    JniLocalRef<jstring> converted(env, JniHelper::newStringUTF8(env, text, &ok));
    allOk = allOk && ok;
    return converted;
}

jint unwrap(jint value) {
    return value;
}

jstring unwrap(const JniLocalRef<jstring>& text) {
    return text.get();
}

// Looks the method up, converts the arguments in order and calls it. false when the call was not made or
// it threw; otherwise what invoke answered.
template <class Invoke, class... Args>
bool callJava(JavaVM* vm, const char* name, const char* signature, Invoke invoke, Args... args) {
    HostMethod method;
    if (!method.find(vm, name, signature))
        return false;
    bool allOk = true;
    // Braced initialisation keeps the conversions in argument order.
    auto converted =
        std::tuple<decltype(toJava(method.env, args, allOk))...>{toJava(method.env, args, allOk)...};
    if (!allOk) {
        engine::platformLog(kTag, "%s was not called: its text was refused", name);
        return false;
    }
    const bool answer = std::apply(
        [&](auto&... javaArgs) {
            return invoke(method.env, method.hostClass.get(), method.id, unwrap(javaArgs)...);
        },
        converted);
    if (JniHelper::checkException(method.env, name))
        return false;
    return answer;
}

template <class... Args>
void callJavaVoid(JavaVM* vm, const char* name, const char* signature, Args... args) {
    callJava(
        vm, name, signature,
        [](JNIEnv* env, jclass cls, jmethodID id, auto... javaArgs) {
            env->CallStaticVoidMethod(cls, id, javaArgs...);
            return true;
        },
        args...);
}

bool callJavaBoolean(JavaVM* vm, const char* name, const char* signature) {
    return callJava(vm, name, signature, [](JNIEnv* env, jclass cls, jmethodID id) {
        return env->CallStaticBooleanMethod(cls, id) == JNI_TRUE;
    });
}

NativeHost* desktopHost(const char* operation) {
    NativeHost* host = registeredHost.load();
    if (!host)
        engine::platformLog(kTag, "No host to take %s", operation);
    return host;
}

bool hasText(const char* text, const char* operation) {
    if (!text)
        engine::platformLog(kTag, "%s was not called: no text", operation);
    return text != nullptr;
}

}  // namespace

void NativeInterface::launchTwitter(const char* text) {
    if (!hasText(text, "launchTwitter"))
        return;
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "launchTwitter", "(Ljava/lang/String;)V", std::string_view(text));
    else if (NativeHost* host = desktopHost("launchTwitter"))
        host->launchTwitter(text);
}

void NativeInterface::launchTwitterWithImage(const char* text, const char* image) {
    if (!hasText(text, "launchTwitterWithImage") || !hasText(image, "launchTwitterWithImage"))
        return;
    if (JavaVM* vm = JniHelper::getJavaVM()) {
        callJavaVoid(vm, "launchTwitterWithImage", "(Ljava/lang/String;Ljava/lang/String;)V",
                     std::string_view(text), std::string_view(image));
    } else if (NativeHost* host = desktopHost("launchTwitterWithImage")) {
        host->launchTwitterWithImage(text, image);
    }
}

void NativeInterface::launchReview() {
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "launchReview", "()V");
    else if (NativeHost* host = desktopHost("launchReview"))
        host->launchReview();
}

bool NativeInterface::getCanAdRectSplashShow() {
    if (JavaVM* vm = JniHelper::getJavaVM())
        return callJavaBoolean(vm, "getCanAdRectSplashShow", "()Z");
    NativeHost* host = desktopHost("getCanAdRectSplashShow");
    return host && host->getCanAdRectSplashShow();
}

bool NativeInterface::getNeedToDisplayAd() {
    return true;
}

void NativeInterface::showIconAd(int placement) {
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "showIconAd", "(I)V", placement);
    else if (NativeHost* host = desktopHost("showIconAd"))
        host->showIconAd(placement);
}

void NativeInterface::showAdSplash(int kind) {
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "showAdSplash", "(I)V", kind);
    else if (NativeHost* host = desktopHost("showAdSplash"))
        host->showAdSplash(kind);
}

void NativeInterface::leaderBoard() {
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "showAllLeaderBoard", "()V");
    else if (NativeHost* host = desktopHost("showAllLeaderBoard"))
        host->showAllLeaderBoard();
}

void NativeInterface::leaderBoardAndroid(int board) {
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "showLeaderBoard", "(I)V", board);
    else if (NativeHost* host = desktopHost("showLeaderBoard"))
        host->showLeaderBoard(board);
}

void NativeInterface::reportScoreAndroid(int score, int board) {
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "reportScore", "(II)V", score, board);
    else if (NativeHost* host = desktopHost("reportScore"))
        host->reportScore(score, board);
}

void NativeInterface::reportAchievementAndroid(int id) {
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "reportAchievement", "(I)V", id);
    else if (NativeHost* host = desktopHost("reportAchievement"))
        host->reportAchievement(id);
}

void NativeInterface::sendStartTracking(int id) {
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "sendStartTracking", "(I)V", id);
    else if (NativeHost* host = desktopHost("sendStartTracking"))
        host->sendStartTracking(id);
}

void NativeInterface::sendClearTracking(int id) {
    if (JavaVM* vm = JniHelper::getJavaVM())
        callJavaVoid(vm, "sendClearTracking", "(I)V", id);
    else if (NativeHost* host = desktopHost("sendClearTracking"))
        host->sendClearTracking(id);
}

void NativeInterface::launchUrl(const char*) {}

void NativeInterface::setHost(NativeHost* host) {
    registeredHost = host;
}

NativeHost* NativeInterface::getHost() {
    return registeredHost.load();
}

void NativeInterface::setJavaClassPath(const std::string& classPath) {
    javaClassPath() = classPath;
}

// The Java bridge: holds the JavaVM the host hands over, gives each thread its JNIEnv, looks up static
// methods and converts text both ways. Nothing here throws or aborts the VM: a failure is one log line (with
// the tag "JniHelper", or the caller's, see JniReporting) and a neutral answer, and no Java exception is left
// pending after a bridge call.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace engine {

// How a bridge call reports a failure: one line under tag, or none when tag is null (the caller writes its
// own). hostWords gives the host interface's own lines: a line whenever a thread must first be attached,
// "Failed to find static method id of NAME" without the signature, and a refused text as one line
// "NAME was not called: its text was refused: WHY".
struct JniReporting {
    const char* tag = "JniHelper";
    bool hostWords = false;
};

// One static method, found by getStaticMethodInfo(). Owns the local reference to its class.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;

    JniMethodInfo() = default;
    ~JniMethodInfo() { reset(); }
    JniMethodInfo(const JniMethodInfo&) = delete;
    JniMethodInfo& operator=(const JniMethodInfo&) = delete;
    JniMethodInfo(JniMethodInfo&& other) noexcept;
    JniMethodInfo& operator=(JniMethodInfo&& other) noexcept;

    // Deletes the class reference now; the info is empty afterwards.
    void reset();
};

// A local reference deleted when it goes out of scope.
template <class T>
class JniLocalRef {
public:
    JniLocalRef() = default;
    JniLocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~JniLocalRef() { reset(); }
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;
    JniLocalRef(JniLocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    JniLocalRef& operator=(JniLocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = other.env_;
            ref_ = std::exchange(other.ref_, nullptr);
        }
        return *this;
    }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    void reset() {
        if (env_ && ref_)
            env_->DeleteLocalRef(ref_);
        ref_ = nullptr;
    }

private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

class JniHelper {
public:
    // Keeps the VM and, from the calling thread, a global reference to its context class loader, so classes
    // of the application are found from threads the bridge attaches later. nullptr forgets both.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment; attaches the thread when it is not attached yet, and then detaches it
    // when the thread ends. nullptr (and a log line) without a VM or when attaching fails.
    static JNIEnv* getEnv();
    static JNIEnv* getEnv(const JniReporting& reporting);

    // A local reference to a class by its slash-separated name ("com/example/Host"), through the cached
    // class loader when there is one. nullptr, a log line and no pending exception when it is missing.
    static jclass findClass(JNIEnv* env, const char* className, const JniReporting& reporting = {});

    // Fills info with the environment, the class and the static method. false, a log line and no pending
    // exception when the environment, the class or the method is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature, const JniReporting& reporting = {});

    // A Java string from UTF-8 text, converted through UTF-16 so characters outside the Basic Multilingual
    // Plane arrive as one surrogate pair. Malformed UTF-8 (overlong forms, encoded surrogates, values over
    // U+10FFFF, truncated or stray bytes) gives a log line and nullptr. ok, when given, says which it was.
    static jstring newStringUTF8(JNIEnv* env, std::string_view utf8, bool* ok = nullptr);
    // UTF-8 text of a Java string; a lone surrogate becomes U+FFFD. Empty for nullptr.
    static std::string jstringToUtf8(JNIEnv* env, jstring text);

    // When a Java exception is pending: logs its toString() with where (the method's name), clears it and
    // answers true.
    static bool checkException(JNIEnv* env, const char* where, const JniReporting& reporting = {});

    // Call a static method with arguments of the types bool, int, float, double, long long and text
    // (const char*, std::string, std::string_view; converted with newStringUTF8). The answer is false when
    // the method cannot be found, a text is malformed (nothing is called then) or the method threw.
    template <class... Args>
    static bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     const Args&... args) {
        return callStaticVoidMethod(JniReporting{}, className, methodName, signature, args...);
    }
    // As above; the answer is true exactly when the call was made and the method returned true.
    template <class... Args>
    static bool callStaticBooleanMethod(const char* className, const char* methodName, const char* signature,
                                        const Args&... args) {
        return callStaticBooleanMethod(JniReporting{}, className, methodName, signature, args...);
    }
    // The same, reporting failures as the caller asks.
    template <class... Args>
    static bool callStaticVoidMethod(const JniReporting& reporting, const char* className,
                                     const char* methodName, const char* signature, const Args&... args);
    template <class... Args>
    static bool callStaticBooleanMethod(const JniReporting& reporting, const char* className,
                                        const char* methodName, const char* signature, const Args&... args);

private:
    // What a call's text conversions found: the first refusal is the one reported.
    struct Conversion {
        const JniReporting& reporting;
        bool ok = true;
        std::string refusal;
    };
    static void logNotCalled(const JniReporting& reporting, const char* methodName,
                             const Conversion& conversion);
    static JniLocalRef<jstring> convertText(JNIEnv* env, const char* text, std::size_t size,
                                            Conversion& conversion);

    template <class T>
    static auto toJava([[maybe_unused]] JNIEnv* env, const T& value,
                       [[maybe_unused]] Conversion& conversion) {
        if constexpr (std::is_pointer_v<std::decay_t<T>>) {
            static_assert(std::is_convertible_v<std::decay_t<T>, const char*>, "unsupported argument type");
            const char* text = value;
            return convertText(env, text, text ? std::char_traits<char>::length(text) : 0, conversion);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            const std::string_view text(value);
            return convertText(env, text.data(), text.size(), conversion);
        } else if constexpr (std::is_same_v<T, bool>) {
            return static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE);
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<std::conditional_t<std::is_same_v<T, float>, jfloat, jdouble>>(value);
        } else {
            static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "unsupported argument type");
            return static_cast<std::conditional_t<(sizeof(T) > 4), jlong, jint>>(value);
        }
    }
    template <class T>
    static auto unwrap(const JniLocalRef<T>& ref) {
        return ref.get();
    }
    template <class T>
    static T unwrap(T value) {
        return value;
    }

    template <class Result, class Call, class... Args>
    static Result call(const JniReporting& reporting, const char* className, const char* methodName,
                       const char* signature, Call&& invoke, const Args&... args);
};

template <class Result, class Call, class... Args>
Result JniHelper::call(const JniReporting& reporting, const char* className, const char* methodName,
                       const char* signature, Call&& invoke, const Args&... args) {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature, reporting))
        return Result{};
    Conversion conversion{reporting, true, {}};
    // Braced initialisation keeps the conversions in argument order.
    auto converted =
        std::tuple<decltype(toJava(info.env, args, conversion))...>{toJava(info.env, args, conversion)...};
    if (!conversion.ok) {
        logNotCalled(reporting, methodName, conversion);
        return Result{};
    }
    Result result = std::apply(
        [&](auto&... javaArgs) { return invoke(info.env, info.classID, info.methodID, unwrap(javaArgs)...); },
        converted);
    if (checkException(info.env, methodName, reporting))
        return Result{};
    return result;
}

template <class... Args>
bool JniHelper::callStaticVoidMethod(const JniReporting& reporting, const char* className,
                                     const char* methodName, const char* signature, const Args&... args) {
    return call<bool>(
        reporting, className, methodName, signature,
        [](JNIEnv* env, jclass cls, jmethodID method, auto... javaArgs) {
            env->CallStaticVoidMethod(cls, method, javaArgs...);
            return true;
        },
        args...);
}

template <class... Args>
bool JniHelper::callStaticBooleanMethod(const JniReporting& reporting, const char* className,
                                        const char* methodName, const char* signature, const Args&... args) {
    return call<bool>(
        reporting, className, methodName, signature,
        [](JNIEnv* env, jclass cls, jmethodID method, auto... javaArgs) {
            return env->CallStaticBooleanMethod(cls, method, javaArgs...) == JNI_TRUE;
        },
        args...);
}

}  // namespace engine

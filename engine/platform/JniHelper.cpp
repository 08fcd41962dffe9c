/*
 * Gives native code its way into Java: an environment for the current thread, class and static
 * method lookup, and strings in both directions. setJavaVM comes first; it stores the VM and a
 * class loader in one shared BridgeState, which getEnv and findClass read later from whichever
 * thread calls them. A method lookup runs through getEnv, findClass and GetStaticMethodID and
 * leaves its result in a JniMethodInfo, which owns the class reference. Text passes through UTF-16
 * in both directions, with strict checking on the way into Java and replacement characters on the
 * way out. Java exceptions met on these paths are cleared, and checkException turns them into a
 * log line under the caller's JniReporting.
 */
#include "engine/platform/JniHelper.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_4;

// One line under the caller's tag; nothing when the caller reports for itself.
void report(const JniReporting& reporting, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report(const JniReporting& reporting, const char* format, ...) {
    if (!reporting.tag)
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    // A line longer than 1023 characters is cut here. The result then goes out through "%s", so a
    // percent sign in it is not read as a format.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    platformLog(reporting.tag, "%s", line);
}

// A Java string of strict UTF-8 text, or nullptr. Says nothing itself but a Java exception's line; where the
// text is malformed, malformedAt tells where.
jstring makeString(JNIEnv* env, std::string_view utf8, const JniReporting& reporting,
                   std::string& malformedAt);

struct BridgeState {
    std::mutex mutex;  // serialises setJavaVM; readers take the atomics
    std::atomic<JavaVM*> vm{nullptr};
    // The application's class loader, a global reference, and its loadClass method.
    std::atomic<jobject> classLoader{nullptr};
    // A method ID is not a reference and needs no release. findClass uses the loader only when
    // this and classLoader are both set.
    std::atomic<jmethodID> loadClass{nullptr};
};

BridgeState& state() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    static BridgeState s;
    return s;
}

// Detaches, when its thread ends, a thread the bridge attached; threads attached by others are left alone.
struct ThreadAttachment {
    // Set by getEnv, and only for a thread it found detached.
    JavaVM* attachedTo = nullptr;
    ~ThreadAttachment() {
        if (attachedTo)
            attachedTo->DetachCurrentThread();
    }
};

// One per thread, destroyed as the thread ends; JNI requires a thread attached from native code to
// detach before it exits.
thread_local ThreadAttachment threadAttachment;

// Decodes strict UTF-8 into UTF-16. Returns the offset of the first malformed sequence, or npos.
std::size_t utf8ToUtf16(std::string_view in, std::u16string& out) {
    out.clear();
    // UTF-16 never needs more units than UTF-8 has bytes (four bytes become two units), so one
    // reservation is enough.
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto lead = static_cast<unsigned char>(in[i]);
        std::size_t length = 1;
        char32_t codePoint = lead;
        char32_t smallest = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // `smallest` is the lowest code point that needs this many bytes; a lower result means
            // an overlong form.
            length = 2, codePoint = lead & 0x1Fu, smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, codePoint = lead & 0x0Fu, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, codePoint = lead & 0x07u, smallest = 0x10000;
        } else {
            return i;  // a stray continuation byte, an overlong two-byte lead (C0, C1) or F5..FF
        }
        // A sequence cut off by the end of the text; without this the loop below would read past
        // it.
        if (in.size() - i < length)
            return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(in[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return i;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 decodes to
        // 0xD800, a surrogate, which UTF-8 may not carry.
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return i;
        }
        if (codePoint >= 0x10000) {
            // U+1F600 becomes 0xF600 here; its top ten bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            codePoint -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(codePoint));
        }
        i += length;
    }
    return std::string_view::npos;
}

// Encodes without checking, so the caller must not pass a surrogate or a value above 0x10FFFF.
// U+20AC comes out as E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

jstring makeString(JNIEnv* env, std::string_view utf8, const JniReporting& reporting,
                   std::string& malformedAt) {
    if (!env)
        return nullptr;
    std::u16string utf16;
    const std::size_t bad = utf8ToUtf16(utf8, utf16);
    if (bad != std::string_view::npos) {
        char why[96];
        // The offset of a bad sequence is below the size, so reading the byte there is in range,
        // even for a sequence cut short.
        std::snprintf(why, sizeof why, "byte %zu of %zu (0x%02x)", bad, utf8.size(),
                      static_cast<unsigned>(static_cast<unsigned char>(utf8[bad])));
        malformedAt = why;
        return nullptr;
    }
    static_assert(sizeof(char16_t) == sizeof(jchar), "UTF-16 units are jchars");
    // NewString takes a length and plain UTF-16, so embedded zeros and characters beyond U+FFFF
    // survive. NewStringUTF would expect Java's modified UTF-8, which encodes both differently.
    jstring text =
        env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (JniHelper::checkException(env, "NewString", reporting))
        return nullptr;
    return text;
}

// The text of a throwable's toString(); never leaves an exception pending.
std::string describe(JNIEnv* env, jthrowable error) {
    // The caller must have cleared the exception already: these calls are not allowed while one is
    // pending.
    JniLocalRef<jclass> type(env, env->GetObjectClass(error));
    const jmethodID toString = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
    if (!toString) {
        // A failed lookup leaves its own NoSuchMethodError pending.
        env->ExceptionClear();
        return "(no description)";
    }
    JniLocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(error, toString)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "(its description threw as well)";
    }
    return JniHelper::jstringToUtf8(env, text.get());
}

// Caches the class loader of the calling thread's context, or the system loader when it has none.
void cacheClassLoader(JNIEnv* env, BridgeState& s) {
    // The thread that calls setJavaVM decides which loader is kept. A return before the end leaves
    // both cached fields null, and findClass then falls back to FindClass.
    JniLocalRef<jclass> threadClass(env, env->FindClass("java/lang/Thread"));
    JniLocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    if (JniHelper::checkException(env, "setJavaVM") || !threadClass || !loaderClass)
        return;
    const jmethodID currentThread =
        env->GetStaticMethodID(threadClass.get(), "currentThread", "()Ljava/lang/Thread;");
    const jmethodID contextLoader =
        env->GetMethodID(threadClass.get(), "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    const jmethodID systemLoader =
        env->GetStaticMethodID(loaderClass.get(), "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    const jmethodID loadClass =
        env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (JniHelper::checkException(env, "setJavaVM"))
        return;

    JniLocalRef<jobject> thread(env, env->CallStaticObjectMethod(threadClass.get(), currentThread));
    if (JniHelper::checkException(env, "setJavaVM"))
        return;
    JniLocalRef<jobject> loader;
    if (thread)
        loader = JniLocalRef<jobject>(env, env->CallObjectMethod(thread.get(), contextLoader));
    if (JniHelper::checkException(env, "setJavaVM"))
        return;
    if (!loader) {
        loader = JniLocalRef<jobject>(env, env->CallStaticObjectMethod(loaderClass.get(), systemLoader));
        if (JniHelper::checkException(env, "setJavaVM") || !loader)
            return;
    }

    // A local reference is valid only on this thread and goes away with `loader`; the global one
    // can be used from other threads and lasts until forgetClassLoader.
    s.classLoader = env->NewGlobalRef(loader.get());
    s.loadClass = loadClass;
}

void forgetClassLoader(BridgeState& s) {
    // The exchange takes the reference out of the shared state before it is deleted, so later
    // lookups do not find it there.
    jobject loader = s.classLoader.exchange(nullptr);
    s.loadClass = nullptr;
    if (!loader)
        return;
    if (JNIEnv* env = JniHelper::getEnv())
        env->DeleteGlobalRef(loader);
}

}  // namespace

// The source gives up its class, so only one object deletes the local reference.
JniMethodInfo::JniMethodInfo(JniMethodInfo&& other) noexcept
    : env(other.env),
      classID(std::exchange(other.classID, nullptr)),
      methodID(std::exchange(other.methodID, nullptr)) {}

JniMethodInfo& JniMethodInfo::operator=(JniMethodInfo&& other) noexcept {
    if (this != &other) {
        // Releases the class held so far through the old env, so this must come before env is
        // replaced.
        reset();
        env = other.env;
        classID = std::exchange(other.classID, nullptr);
        methodID = std::exchange(other.methodID, nullptr);
    }
    return *this;
}

// A local reference belongs to the thread whose env made it, so a filled info must be reset on
// that thread. A second reset does nothing, as classID is null by then.
void JniMethodInfo::reset() {
    if (env && classID)
        env->DeleteLocalRef(classID);
    classID = nullptr;
    methodID = nullptr;
}

void JniHelper::setJavaVM(JavaVM* vm) {
    BridgeState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.vm.load() == vm)
        return;
    // Must come before the new VM is stored: forgetClassLoader gets its env through getEnv, which
    // reads the stored VM, and the reference belongs to the old one.
    if (s.vm.load())
        forgetClassLoader(s);
    s.vm = vm;
    if (!vm)
        return;
    // Needs the VM stored above. getEnv takes no lock, so calling it with the mutex held cannot
    // deadlock.
    if (JNIEnv* env = getEnv())
        cacheClassLoader(env, s);
}

JavaVM* JniHelper::getJavaVM() {
    return state().vm.load();
}

JNIEnv* JniHelper::getEnv() {
    return getEnv(JniReporting{});
}

JNIEnv* JniHelper::getEnv(const JniReporting& reporting) {
    JavaVM* vm = getJavaVM();
    if (!vm) {
        report(reporting, "No Java VM has been handed over");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK && env)
        return env;
    if (reporting.hostWords) {
        // The host's developers read a thread that had to be attached as a failed GetEnv.
        report(reporting, "Failed to get the environment using GetEnv()");
    } else if (status != JNI_EDETACHED) {
        // Only a detached thread is worth attaching; another status, such as an unsupported
        // version, ends here. With hostWords set, the attach below is tried whatever the status.
        report(reporting, "Failed to get the environment using GetEnv() (%d)", static_cast<int>(status));
        return nullptr;
    }
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("quillora-native"), nullptr};
    env = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK || !env) {
        report(reporting, "Failed to get the environment using AttachCurrentThread()");
        return nullptr;
    }
    // Attaching a thread that is already attached changes nothing, so only one found detached is
    // marked for detaching at its end. Its later calls succeed at GetEnv and do not get this far.
    if (status == JNI_EDETACHED)
        threadAttachment.attachedTo = vm;
    return env;
}

// The class comes back as a local reference that the caller must delete. No exception may be
// pending on entry, which getStaticMethodInfo sees to before calling.
jclass JniHelper::findClass(JNIEnv* env, const char* className, const JniReporting& reporting) {
    if (!env || !className) {
        report(reporting, "Failed to find class of %s", className ? className : "(null)");
        return nullptr;
    }
    BridgeState& s = state();
    jobject loader = s.classLoader.load();
    const jmethodID loadClass = s.loadClass.load();
    jclass found = nullptr;
    if (loader && loadClass) {
        // FindClass on a thread attached from native code would ask the system loader, not the application's.
        std::string binaryName(className);
        // loadClass wants dots where FindClass wants slashes: "java/lang/String" becomes
        // "java.lang.String".
        std::replace(binaryName.begin(), binaryName.end(), '/', '.');
        std::string malformedAt;  // a name that is not UTF-8 is simply not found
        JniLocalRef<jstring> name(env, makeString(env, binaryName, reporting, malformedAt));
        if (name)
            found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name.get()));
    } else {
        found = env->FindClass(className);
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();  // ClassNotFoundException or NoClassDefFoundError: the line below says it
        if (found)
            env->DeleteLocalRef(found);
        found = nullptr;
    }
    if (!found)
        report(reporting, "Failed to find class of %s", className);
    return found;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature, const JniReporting& reporting) {
    // Emptied first, so a failed lookup does not leave the previous method in `info`.
    info.reset();
    if (!className || !methodName || !signature) {
        report(reporting, "A static method needs a class, a name and a signature");
        return false;
    }
    JNIEnv* env = getEnv(reporting);
    if (!env)
        return false;
    checkException(env, "an earlier call", reporting);  // no JNI call is allowed while one is pending
    jclass found = findClass(env, className, reporting);
    if (!found)
        return false;
    const jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    if (!method || env->ExceptionCheck()) {
        env->ExceptionClear();  // NoSuchMethodError, or the class failed to initialise
        env->DeleteLocalRef(found);
        if (reporting.hostWords)
            report(reporting, "Failed to find static method id of %s", methodName);
        else
            report(reporting, "Failed to find static method id of %s %s", methodName, signature);
        return false;
    }
    info.env = env;
    // Ownership of the local reference passes to `info`, and its reset deletes it.
    info.classID = found;
    info.methodID = method;
    return true;
}

jstring JniHelper::newStringUTF8(JNIEnv* env, std::string_view utf8, bool* ok) {
    if (ok)
        *ok = false;
    const JniReporting reporting;
    std::string malformedAt;
    jstring text = makeString(env, utf8, reporting, malformedAt);
    // With an env but no malformedAt, the failure was a Java exception that makeString has already
    // reported, so nothing more is logged.
    if (!text) {
        if (!env)
            report(reporting, "No environment to make a Java string in");
        else if (!malformedAt.empty())
            report(reporting, "Refused malformed UTF-8 text: %s", malformedAt.c_str());
        return nullptr;
    }
    if (ok)
        *ok = true;
    return text;
}

// A null env or string gives empty text, the same as an empty Java string.
std::string JniHelper::jstringToUtf8(JNIEnv* env, jstring text) {
    std::string out;
    if (!env || !text)
        return out;
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        checkException(env, "GetStringChars");
        return out;
    }
    // Exact for ASCII text; other characters take more bytes than units and may make it grow.
    out.reserve(static_cast<std::size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of `i` then skips the low half.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Half a pair on its own has no valid UTF-8 form, so U+FFFD stands in for it.
            unit = 0xFFFD;
        }
        appendUtf8(out, unit);
    }
    // The units must be given back after a successful GetStringChars, so a new early return in the
    // loop above would have to release them too.
    env->ReleaseStringChars(text, units);
    return out;
}

// True means an exception was pending and has now been cleared, so the caller should drop the
// result of the call it had just made.
bool JniHelper::checkException(JNIEnv* env, const char* where, const JniReporting& reporting) {
    if (!env || !env->ExceptionCheck())
        return false;
    // The throwable must be fetched before the clear, which forgets it, and described after it,
    // since describe makes JNI calls of its own.
    JniLocalRef<jthrowable> error(env, env->ExceptionOccurred());
    env->ExceptionClear();
    const std::string text = error ? describe(env, error.get()) : std::string("(unknown)");
    report(reporting, "Java exception in %s: %s", where ? where : "(unknown)", text.c_str());
    return true;
}

// With hostWords the reason goes into this one line, because convertText logs no refusal of its
// own in that mode; otherwise the reason has already had its own line.
void JniHelper::logNotCalled(const JniReporting& reporting, const char* methodName,
                             const Conversion& conversion) {
    if (reporting.hostWords)
        report(reporting, "%s was not called: its text was refused: %s", methodName,
               conversion.refusal.c_str());
    else
        report(reporting, "%s was not called: an argument was refused", methodName);
}

// Converts one argument and records a failure in `conversion`. It never sets ok back to true, so
// one Conversion can serve several arguments and a single refusal marks the whole call.
JniLocalRef<jstring> JniHelper::convertText(JNIEnv* env, const char* text, std::size_t size,
                                            Conversion& conversion) {
    const JniReporting& reporting = conversion.reporting;
    std::string refusal;
    jstring converted = nullptr;
    // Only a null pointer counts as no text; a size of 0 with a valid pointer makes an empty Java
    // string.
    if (!text) {
        refusal = "no text";
        if (!reporting.hostWords)
            report(reporting, "Refused a null text argument");
    } else {
        std::string malformedAt;
        converted = makeString(env, std::string_view(text, size), reporting, malformedAt);
        if (!converted && !malformedAt.empty()) {
            refusal = "malformed UTF-8 at " + malformedAt;
            if (!reporting.hostWords)
                report(reporting, "Refused malformed UTF-8 text: %s", malformedAt.c_str());
        } else if (!converted) {
            refusal = "Java could not make the string";
        }
    }
    if (!converted) {
        // Keeps the first refusal when several arguments fail; ok must be tested before it is
        // cleared below.
        if (conversion.ok)
            conversion.refusal = refusal;
        conversion.ok = false;
    }
    return JniLocalRef<jstring>(env, converted);
}

}  // namespace engine

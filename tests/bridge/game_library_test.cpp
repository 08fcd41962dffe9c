// The game's shared library loaded the way the host application loads it: Java's System.loadLibrary, from
// a host class. Its JNI_OnLoad must hand the VM to the library's own bridge, so the game inside the library
// reaches the host's classes, and VideoAdActivity's native methods reach the game inside it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/bridge/JvmFixture.h"

namespace {

using bridge_test::kPackage;
using engine::JniLocalRef;

// The library's own copies of the game's functions, by their C++ names (Itanium mangling): the test program
// links a copy of the game too, and only these show what the loaded library holds.
constexpr const char* kLibraryGetJavaVM =
    "_ZN6engine9JniHelper9getJavaVMEv";  // engine::JniHelper::getJavaVM()
constexpr const char* kLibraryShowIconAd =
    "_ZN15NativeInterface10showIconAdEi";  // NativeInterface::showIconAd(int)

// What the library writes to stderr while run() runs; the test program's own log goes to its file only.
template <class Run>
std::string stderrDuring(const testing_support::TempDir& dir, Run run) {
    const std::string path = dir.file("stderr.txt");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (saved < 0 || !file) {
        ADD_FAILURE() << "cannot redirect stderr";
        if (file)
            std::fclose(file);
        if (saved >= 0)
            close(saved);
        run();
        return {};
    }
    dup2(fileno(file), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GameLibraryTest : public bridge_test::JvmFixture {
protected:
    // The host's GameLibrary.load(): System.loadLibrary("quillora") from Java.
    void loadAsTheHostDoes() {
        auto gameLibrary = hostClass(kPackage + "/GameLibrary");
        ASSERT_TRUE(gameLibrary);
        env_->CallStaticVoidMethod(gameLibrary.get(),
                                   env_->GetStaticMethodID(gameLibrary.get(), "load", "()V"));
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            env_->ExceptionClear();
            FAIL() << "System.loadLibrary threw";
        }
    }

    // The loaded library, or null when it is not loaded.
    static void* loadedLibrary() { return dlopen(QUILLORA_GAME_LIBRARY, RTLD_NOW | RTLD_NOLOAD); }

    template <class Function>
    static Function* libraryFunction(void* library, const char* name) {
        return reinterpret_cast<Function*>(dlsym(library, name));
    }
};

TEST_F(GameLibraryTest, SystemLoadLibraryHandsTheVmToTheGamesBridge) {
    ASSERT_EQ(loadedLibrary(), nullptr) << "loaded before the host asked";
    loadAsTheHostDoes();
    void* library = loadedLibrary();
    ASSERT_NE(library, nullptr) << dlerror();
    auto* getJavaVM = libraryFunction<JavaVM*()>(library, kLibraryGetJavaVM);
    ASSERT_NE(getJavaVM, nullptr) << dlerror();
    EXPECT_EQ(getJavaVM(), vm_);

    // The game inside the library calls the host with nothing else handed over.
    auto* showIconAd = libraryFunction<void(int)>(library, kLibraryShowIconAd);
    ASSERT_NE(showIconAd, nullptr) << dlerror();
    const std::string said = stderrDuring(logDir_, [&] { showIconAd(1); });
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"showIconAd(1)"});
    EXPECT_EQ(said, "");
    dlclose(library);
}

TEST_F(GameLibraryTest, VideoAdActivitysNativeMethodsReachTheGameInTheLibrary) {
    loadAsTheHostDoes();
    auto video = hostClass(bridge_test::kVideoAd);
    ASSERT_TRUE(video);
    const struct {
        const char* method;
        const char* signature;
    } reports[] = {
        {"reportVideoAdAvailable", "()V"},
        {"didVideoAdShowFinish", "(Z)V"},
        {"reportVideoAdClosed", "()V"},
    };
    const std::string said = stderrDuring(logDir_, [&] {
        for (const auto& r : reports) {
            const jmethodID id = env_->GetStaticMethodID(video.get(), r.method, r.signature);
            ASSERT_NE(id, nullptr) << r.method;
            if (r.signature[1] == 'Z')
                env_->CallStaticVoidMethod(video.get(), id, JNI_TRUE);
            else
                env_->CallStaticVoidMethod(video.get(), id);
            // An UnsatisfiedLinkError here means the JVM found no export for the method.
            if (env_->ExceptionCheck()) {
                env_->ExceptionDescribe();
                env_->ExceptionClear();
                ADD_FAILURE() << r.method << " did not reach the library";
            }
        }
    });
    // The library's debug log; the test program's copy of the game heard nothing.
    EXPECT_EQ(said, "reportVideoAdAvailable\ndidVideoAdShowFinish\nreportVideoAdClosed\n");
    EXPECT_EQ(logText(), "");
}

}  // namespace

// The entry points of the game's shared library that the Java VM itself calls: System.loadLibrary in the
// host application runs JNI_OnLoad on the loading thread, whose context class loader is the application's,
// so the bridge keeps both before the first call into the host.
#include <jni.h>

#include "engine/platform/JniHelper.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    engine::JniHelper::setJavaVM(nullptr);
}

}  // extern "C"

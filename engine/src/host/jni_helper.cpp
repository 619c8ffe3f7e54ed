// The host-call facility over JNI.
#include "engine/jni_helper.h"

#include <jni.h>

#include "engine/log.h"

namespace eng {
namespace {
// One stored VM pointer serves all calls: getEnv turns it into an environment for the calling
// thread, and getStaticMethodInfo builds its lookup on that. Failures come back as null, false or
// an empty string, and Java exceptions raised by the lookups are cleared so that later JNI calls
// remain allowed.
JavaVM* g_vm = nullptr;
bool g_saidNoVm = false;

void sayNoVmOnce() {
    if (g_saidNoVm)
        return;
    g_saidNoVm = true;
    log("JniHelper: no Java virtual machine, calls into the host are skipped");
}
} // namespace

void JniHelper::setJavaVM(JavaVM_* vm) {
    g_vm = vm;
    // Rearms the one-time message, so losing the VM again is logged again.
    g_saidNoVm = false;
}

JavaVM_* JniHelper::getJavaVM() {
    return g_vm;
}

JNIEnv_* JniHelper::getEnv() {
    if (!g_vm) {
        sayNoVmOnce();
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint got = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (got == JNI_OK)
        return env;
    // A native thread unknown to the VM is attached here. If that fails, the log still shows
    // GetEnv's code, not the attach error.
    if (got == JNI_EDETACHED && g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    log("JniHelper: the current thread could not get a JNI environment (error %d)", static_cast<int>(got));
    return nullptr;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* name,
                                    const char* signature) {
    // Cleared first, so a failed lookup leaves no stale class or method behind.
    info = JniMethodInfo{};
    JNIEnv* env = getEnv();
    if (!env)
        return false;
    jclass cls = env->FindClass(className);
    if (!cls) {
        clearException(env);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method) {
        clearException(env);
        // On success the local class reference passes to the caller in info instead.
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classId = cls;
    info.methodId = method;
    return true;
}

std::string JniHelper::jstringToString(JNIEnv_* env, _jstring* text) {
    if (!env || !text)
        return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    // Copied before the release, which ends the validity of chars.
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

bool JniHelper::clearException(JNIEnv_* env) {
    if (!env || !env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

} // namespace eng

// The host-call facility: keeps the Java virtual machine the host handed over when it loaded the library,
// gives the calling thread its JNI environment (attaching the thread when needed) and finds static methods
// of host classes. Without a virtual machine (the desktop host) every lookup fails quietly after one log
// line, so calls into the host simply do nothing.
#pragma once

#include <string>

// The JNI types, declared the way <jni.h> declares them for C++, so this header needs no JDK header.
struct JavaVM_;
struct JNIEnv_;
class _jclass;
class _jstring;
struct _jmethodID;

namespace eng {

struct JniMethodInfo {
    JNIEnv_* env = nullptr;
    _jclass* classId = nullptr; // a local reference: the caller deletes it after the call
    _jmethodID* methodId = nullptr;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM_* vm);
    static JavaVM_* getJavaVM();
    // The current thread's environment, attaching the thread to the machine when it is not yet; null
    // without a machine.
    static JNIEnv_* getEnv();
    // Finds the static method `name` with `signature` of `className` ("com/example/Host"). False when there
    // is no machine, the class or the method is missing; a pending Java exception from the lookup is
    // cleared so the host is left as it was.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* name,
                                    const char* signature);
    // A Java string's UTF-8 text; empty for null.
    static std::string jstringToString(JNIEnv_* env, _jstring* text);
    // Clears any pending Java exception after a call into the host; true when there was one.
    static bool clearException(JNIEnv_* env);
};

} // namespace eng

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
    // A Java string's UTF-8 text (standard UTF-8, not the JNI's modified form, so characters beyond the
    // first 65536 and zeros come through as themselves); empty for null.
    static std::string jstringToString(JNIEnv_* env, _jstring* text);
    // A new Java string of UTF-8 text; bytes that are not UTF-8 become U+FFFD instead of reaching the JNI,
    // which must only ever see valid text. Null (with the Java error cleared) when the machine is out of
    // memory.
    static _jstring* newString(JNIEnv_* env, const std::string& utf8);

    // The conversions behind the two above: malformed input becomes U+FFFD, never a crash.
    static std::u16string utf8ToUtf16(const std::string& utf8);
    static std::string utf16ToUtf8(const std::u16string& utf16);
    // Clears any pending Java exception after a call into the host; true when there was one.
    static bool clearException(JNIEnv_* env);
};

} // namespace eng

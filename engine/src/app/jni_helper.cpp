// The host-call facility over JNI.
#include "engine/jni_helper.h"

#include <cstddef>

#include <jni.h>

#include "engine/log.h"

namespace eng {
namespace {
// Looks up static Java methods for native callers and converts text between UTF-8 and Java
// strings. The VM pointer has to be stored first: getEnv derives the calling thread's environment
// from it, and getStaticMethodInfo starts from getEnv. A failed lookup or string creation comes
// back as false or null with the pending Java exception cleared, because most JNI calls are not
// allowed while one is pending. Text crosses the boundary as UTF-16, so the two converters here do
// the encoding and replace malformed input with U+FFFD.
JavaVM* g_vm = nullptr;
bool g_saidNoVm = false;

// The flag limits this to one log line however many calls are skipped; setJavaVM arms it again.
void sayNoVmOnce() {
    if (g_saidNoVm)
        return;
    g_saidNoVm = true;
    log("JniHelper: no Java virtual machine, calls into the host are skipped");
}
} // namespace

void JniHelper::setJavaVM(JavaVM_* vm) {
    g_vm = vm;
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
    // GetEnv succeeds only on a thread the VM already knows; JNI_EDETACHED leads to the attach
    // below. `got` keeps this first result, so the log after a failed attach shows the GetEnv
    // code.
    jint got = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (got == JNI_OK)
        return env;
    if (got == JNI_EDETACHED && g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    log("JniHelper: the current thread could not get a JNI environment (error %d)", static_cast<int>(got));
    return nullptr;
}

// On success the caller owns info.classId, a local reference that, like info.env, is valid only on
// this thread. On failure info stays empty from the reset, so a null methodId means not found.
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* name,
                                    const char* signature) {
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
        // The class is not handed out on this path, so its local reference is released here.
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
    // UTF-16 rather than the JNI's modified UTF-8, which spells zeros and characters past U+FFFF its own way.
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    // JNI does not promise a terminating zero, so the length bounds the copy, which must be made
    // before the characters are released.
    std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return utf16ToUtf8(units);
}

_jstring* JniHelper::newString(JNIEnv_* env, const std::string& utf8) {
    if (!env)
        return nullptr;
    std::u16string units = utf8ToUtf16(utf8);
    // The explicit length keeps embedded zeros. The result is a local reference for the caller to
    // delete, or null on failure.
    jstring out =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!out) {
        clearException(env);
        log("JniHelper: no Java string could be made for %zu bytes of text", utf8.size());
    }
    return out;
}

std::u16string JniHelper::utf8ToUtf16(const std::string& utf8) {
    // Indexed by the number of continuation bytes: a smaller value is an overlong form. C0 80
    // decodes to 0, below 0x80, and becomes U+FFFD.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    std::u16string out;
    out.reserve(utf8.size());
    auto byte = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    size_t i = 0, n = utf8.size();
    while (i < n) {
        unsigned char lead = byte(i);
        size_t extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        size_t k = 1;
        // Stops at the first byte that is not a continuation, and k counts the bytes used, so
        // decoding resumes there: E2 82 41 gives U+FFFD and then 'A'.
        while (k <= extra && i + k < n && (byte(i + k) & 0xC0) == 0x80) {
            cp = (cp << 6) | (byte(i + k) & 0x3F);
            ++k;
        }
        // A cut-off sequence, an overlong form, a surrogate or a value past U+10FFFF is not UTF-8.
        if (k <= extra || cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += k;
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // A high half counts only with a low half right after it; the size test keeps a trailing
        // high half from reading past the end.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // half a pair
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// True only when an exception was pending and has been cleared.
bool JniHelper::clearException(JNIEnv_* env) {
    if (!env || !env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

} // namespace eng

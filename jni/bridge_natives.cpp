// The natives of the host's bridge class (static methods, so the second argument is the class): thin
// forwards to HostRequests.
#include <jni.h>

#include <string>

#include "app/HostRequests.h"
#include "engine/jni_helper.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_gameOver(JNIEnv*, jclass) {
    HostRequests::onGameOver();
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_doMusic(JNIEnv*, jclass, jint on) {
    HostRequests::onDoMusic(on);
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_requestURL(JNIEnv*, jclass) {
    HostRequests::onRequestUrl();
}

JNIEXPORT jstring JNICALL Java_com_kemo_cppbridge_cppbridge_getValue(JNIEnv* env, jclass, jstring key) {
    return eng::JniHelper::newString(env,
                                     HostRequests::onGetValue(eng::JniHelper::jstringToString(env, key)));
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_setValue(JNIEnv* env, jclass, jstring key,
                                                                  jstring value) {
    HostRequests::onSetValue(eng::JniHelper::jstringToString(env, key),
                             eng::JniHelper::jstringToString(env, value));
}

} // extern "C"

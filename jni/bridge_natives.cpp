// The natives of the host's bridge class (static methods, so the second argument is the class): thin
// forwards to GameJni.
#include <jni.h>

#include <string>

#include "GameJni.h"
#include "engine/jni_helper.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_gameOver(JNIEnv*, jclass) {
    GameJni::onGameOver();
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_doMusic(JNIEnv*, jclass, jint on) {
    GameJni::onDoMusic(on);
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_requestURL(JNIEnv*, jclass) {
    GameJni::onRequestUrl();
}

JNIEXPORT jstring JNICALL Java_com_kemo_cppbridge_cppbridge_getValue(JNIEnv* env, jclass, jstring key) {
    return eng::JniHelper::newString(env, GameJni::onGetValue(eng::JniHelper::jstringToString(env, key)));
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_setValue(JNIEnv* env, jclass, jstring key,
                                                                  jstring value) {
    GameJni::onSetValue(eng::JniHelper::jstringToString(env, key),
                        eng::JniHelper::jstringToString(env, value));
}

} // extern "C"

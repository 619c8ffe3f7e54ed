// The natives of the host's bridge class: thin forwards to GameJni.
#include <jni.h>

#include <string>

#include "GameJni.h"
#include "engine/jni_helper.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_gameOver(JNIEnv*, jobject) {
    GameJni::onGameOver();
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_doMusic(JNIEnv*, jobject, jint on) {
    GameJni::onDoMusic(on);
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_requestURL(JNIEnv*, jobject) {
    GameJni::onRequestUrl();
}

JNIEXPORT jstring JNICALL Java_com_kemo_cppbridge_cppbridge_getValue(JNIEnv* env, jobject, jstring key) {
    std::string value = GameJni::onGetValue(eng::JniHelper::jstringToString(env, key));
    return env->NewStringUTF(value.c_str());
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_cppbridge_setValue(JNIEnv* env, jobject, jstring key,
                                                                  jstring value) {
    GameJni::onSetValue(eng::JniHelper::jstringToString(env, key),
                        eng::JniHelper::jstringToString(env, value));
}

} // extern "C"

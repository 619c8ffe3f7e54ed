// The renderer entries of the game library, as a phone host's renderer calls them. The desktop host calls
// the same ones, so there is one way in; it passes no JNI environment (the entries do not use it).
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeInit(JNIEnv*, jobject, jint w, jint h);
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeRender(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeTouchesBegin(JNIEnv*, jobject, jint id,
                                                                               jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeTouchesMove(JNIEnv*, jobject, jint id,
                                                                              jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeTouchesEnd(JNIEnv*, jobject, jint id,
                                                                             jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeTouchesCancel(JNIEnv*, jobject, jint id,
                                                                                jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeOnBackPressed(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeOnPause(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeOnResume(JNIEnv*, jobject);
}

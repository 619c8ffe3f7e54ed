// The entries a host's renderer calls: library load, surface ready, one frame, touches, the back key,
// pause and resume. Thin: they convert arguments and forward to the host platform and the game.
#include <jni.h>

#include "app/AppDelegate.h"
#include "engine/host_platform.h"
#include "engine/jni_helper.h"
#include "engine/notification_center.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeInit(JNIEnv*, jobject, jint w, jint h) {
    eng::host::createSurface(w, h);
    if (!eng::Application::instance()) {
        // The platform owns the application object from here on (deleted at shutdown).
        auto* app = new AppDelegate();
        app->run();
        return;
    }
    // The surface was recreated (back from the background): graphics again, no second start-up.
    eng::host::reloadGraphics();
    eng::NotificationCenter::instance().postNotification("event_come_to_foreground");
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeRender(JNIEnv*, jobject) {
    eng::host::drawFrame();
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeTouchesBegin(JNIEnv*, jobject, jint id,
                                                                               jfloat x, jfloat y) {
    eng::host::touchDown(id, x, y);
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeTouchesMove(JNIEnv*, jobject, jint id,
                                                                              jfloat x, jfloat y) {
    eng::host::touchMove(id, x, y);
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeTouchesEnd(JNIEnv*, jobject, jint id,
                                                                             jfloat x, jfloat y) {
    eng::host::touchUp(id, x, y);
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeTouchesCancel(JNIEnv*, jobject, jint id,
                                                                                jfloat x, jfloat y) {
    eng::host::touchCancel(id, x, y);
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeOnBackPressed(JNIEnv*, jobject) {
    eng::host::backKey();
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeOnPause(JNIEnv*, jobject) {
    eng::host::enterBackground();
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeOnResume(JNIEnv*, jobject) {
    eng::host::enterForeground();
}

} // extern "C"

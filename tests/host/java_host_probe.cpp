// The Java driver's probe natives: read the game's state and make the calls into the host that the
// game's screens make. Linked against the game library, so it sees the same singletons.
#include <jni.h>

#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/jni_helper.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "host/GameJni.h"
#include "promo/MoreGame.h"
#include "state/GameValue.h"

extern "C" {

// The runtime finds each native by its symbol, which spells package, class and method (here
// soundOn of com.kemo.cppbridge.HostProbe), so renaming one side alone breaks the link when Java
// first calls it. The jclass parameter means the Java method is static.
JNIEXPORT jboolean JNICALL Java_com_kemo_cppbridge_HostProbe_soundOn(JNIEnv*, jclass) {
    return GameValue::shareGameValue()->soundOn ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_kemo_cppbridge_HostProbe_musicPaused(JNIEnv*, jclass) {
    return eng::AudioEngine::instance().isBackgroundMusicPaused() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_HostProbe_saveMoney(JNIEnv*, jclass, jint money) {
    // The amount goes into the shared GameValue first because saveGame takes no argument: it can
    // only save what the object holds by then.
    GameValue::shareGameValue()->money = money;
    GameValue::shareGameValue()->saveGame();
}

JNIEXPORT jstring JNICALL Java_com_kemo_cppbridge_HostProbe_url(JNIEnv* env, jclass) {
    return eng::JniHelper::newString(env, GameValue::shareGameValue()->url);
}

// Asks once and does not wait, so a caller expecting the end has to ask again.
JNIEXPORT jboolean JNICALL Java_com_kemo_cppbridge_HostProbe_hasEnded(JNIEnv*, jclass) {
    return eng::Director::instance().hasEnded() ? JNI_TRUE : JNI_FALSE;
}

// The search runs on the native side: only the text to find and a yes or no cross the bridge.
JNIEXPORT jboolean JNICALL Java_com_kemo_cppbridge_HostProbe_logContains(JNIEnv* env, jclass, jstring text) {
    return eng::logContains(eng::JniHelper::jstringToString(env, text)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_HostProbe_callExitGame(JNIEnv*, jclass) {
    GameJni::shareGameJni()->exitGame();
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_HostProbe_callMoreGame(JNIEnv*, jclass) {
    GameJni::shareGameJni()->moreGame();
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_HostProbe_callInstallApk(JNIEnv* env, jclass, jstring path) {
    // The pointer comes from a temporary string that is destroyed when this statement ends, so it
    // is valid only during the call.
    GameJni::shareGameJni()->installApk(eng::JniHelper::jstringToString(env, path).c_str());
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_HostProbe_callSetUM(JNIEnv*, jclass) {
    GameJni::shareGameJni()->setUM();
}

// The store's bytes under a key, and bytes put there as they are: what the bridge's text conversion
// does, seen from the store's side.
JNIEXPORT jbyteArray JNICALL Java_com_kemo_cppbridge_HostProbe_storedBytes(JNIEnv* env, jclass, jstring key) {
    std::string text =
        eng::SettingsStore::instance().getStringForKey(eng::JniHelper::jstringToString(env, key));
    // An empty value gives an array of length 0, not null. Null means the allocation failed: the
    // copy is skipped and Java sees the pending OutOfMemoryError on return.
    jbyteArray out = env->NewByteArray(static_cast<jsize>(text.size()));
    if (out)
        env->SetByteArrayRegion(out, 0, static_cast<jsize>(text.size()),
                                reinterpret_cast<const jbyte*>(text.data()));
    return out;
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_HostProbe_storeBytes(JNIEnv* env, jclass, jstring key,
                                                                    jbyteArray bytes) {
    // Sized before the copy, since GetByteArrayRegion writes into existing room. The length comes
    // from the array, not from a terminator, so the bytes 41 00 42 make a string of size 3. The
    // array must not be null.
    std::string text(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
    eng::SettingsStore::instance().setStringForKey(eng::JniHelper::jstringToString(env, key), text);
}

JNIEXPORT void JNICALL Java_com_kemo_cppbridge_HostProbe_setPromoUrl(JNIEnv* env, jclass, jstring url) {
    MoreGame::setServerUrl(eng::JniHelper::jstringToString(env, url));
}

// The size crosses as text, like the name, and Java gets no result back.
JNIEXPORT void JNICALL Java_com_kemo_cppbridge_HostProbe_downloadPackage(JNIEnv* env, jclass, jstring url,
                                                                         jstring name, jstring size) {
    MoreGame::shareMoreGame()->downLoadFile(eng::JniHelper::jstringToString(env, url),
                                            eng::JniHelper::jstringToString(env, name),
                                            eng::JniHelper::jstringToString(env, size));
}

JNIEXPORT jstring JNICALL Java_com_kemo_cppbridge_HostProbe_packagePath(JNIEnv* env, jclass, jstring name) {
    MoreGame* more = MoreGame::shareMoreGame();
    // Done before the path is asked for, so a caller need not have started a download first.
    more->createDownloadedDir();
    return eng::JniHelper::newString(env, more->getFullPath(eng::JniHelper::jstringToString(env, name)));
}

} // extern "C"

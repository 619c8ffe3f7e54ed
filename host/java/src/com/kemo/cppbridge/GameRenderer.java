// The host's renderer: the entries it calls when the surface is ready, for each frame, for input and for
// the application's pause and resume.
package com.kemo.cppbridge;

public class GameRenderer {
    public native void nativeInit(int width, int height);

    public native void nativeRender();

    public native void nativeTouchesBegin(int id, float x, float y);

    public native void nativeTouchesMove(int id, float x, float y);

    public native void nativeTouchesEnd(int id, float x, float y);

    public native void nativeTouchesCancel(int id, float x, float y);

    public native void nativeOnBackPressed();

    public native void nativeOnPause();

    public native void nativeOnResume();
}

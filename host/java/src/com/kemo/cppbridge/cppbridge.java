// The host's bridge class: the static methods the game calls (each records its call) and the natives the
// host calls in the game.
package com.kemo.cppbridge;

public class cppbridge {
    public static void exitGame() { HostCalls.record("exitGame"); }

    public static void moreGame(String url) { HostCalls.record("moreGame:" + url); }

    public static void installApk(String path) { HostCalls.record("installApk:" + path); }

    public static void setUM() { HostCalls.record("setUM"); }

    public static native void gameOver();

    public static native void doMusic(int on);

    public static native void requestURL();

    public static native String getValue(String key);

    public static native void setValue(String key, String value);
}

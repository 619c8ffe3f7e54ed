// A host whose bridge class has none of the methods the game calls: only the natives.
package com.kemo.cppbridge;

public class cppbridge {
    public static native void gameOver();

    public static native void doMusic(int on);

    public static native void requestURL();

    public static native String getValue(String key);

    public static native void setValue(String key, String value);
}

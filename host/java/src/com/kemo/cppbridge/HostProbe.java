// Natives of the driver's probe library: they read the game's state and make the game call the host the
// way its screens do, so the driver can check both directions of the bridge.
package com.kemo.cppbridge;

public final class HostProbe {
    private HostProbe() {}

    public static native boolean soundOn();

    public static native boolean musicPaused();

    public static native void saveMoney(int money);

    public static native String url();

    public static native boolean hasEnded();

    public static native boolean logContains(String text);

    public static native void callExitGame();

    public static native void callMoreGame();

    public static native void callInstallApk(String path);

    public static native void callSetUM();

    public static native byte[] storedBytes(String key);

    public static native void storeBytes(String key, byte[] value);

    // The promotion server the game talks to.
    public static native void setPromoUrl(String url);

    // Starts a package download as the recommendation screen's download button does.
    public static native void downloadPackage(String url, String name, String size);

    // Where a downloaded package of that name is stored.
    public static native String packagePath(String name);
}

// Drives the game library the way a phone host does: loads it, starts it through the renderer entries,
// draws frames and calls the bridge natives, and checks what the game asked of the host.
// Usage: HostDriver full|stripped   ("stripped": the bridge class on the class path lacks the methods)
package com.kemo.cppbridge;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

public final class HostDriver {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok    " : "FAIL  ") + what);
        if (!ok) failures++;
    }

    private static void clearFolder(String path) {
        if (path == null) return;
        File[] files = new File(path).listFiles();
        if (files == null) return;
        for (File f : files) {
            if (f.isDirectory()) clearFolder(f.getPath());
            f.delete();
        }
    }

    private static void frames(GameRenderer renderer, int n) {
        for (int i = 0; i < n; i++) renderer.nativeRender();
    }

    public static void main(String[] args) {
        boolean stripped = args.length > 0 && args[0].equals("stripped");
        // Every run starts as a first start: no saved progress.
        clearFolder(System.getenv("TD_DATA_DIR"));
        // The game library, or the tests' build of it that also holds the probe's natives.
        System.loadLibrary(System.getProperty("td.game.library", "game"));

        GameRenderer renderer = new GameRenderer();
        renderer.nativeInit(960, 640);
        frames(renderer, 30);
        check(!HostProbe.hasEnded(), "the game runs after start-up");
        // A recreated surface: graphics come back, the game is not started again.
        renderer.nativeInit(960, 640);
        frames(renderer, 5);
        check(!HostProbe.hasEnded(), "the game still runs after a second renderer initialisation");

        cppbridge.setValue("host_key", "some text");
        check("some text".equals(cppbridge.getValue("host_key")), "setValue then getValue");
        check("".equals(cppbridge.getValue("never_set")), "getValue of an unset key is empty");
        // Text beyond plain ASCII: a zero, a character past U+FFFF, Chinese. The store holds standard UTF-8.
        String wide = "zero\u0000 smile\uD83D\uDE00 \u91D1\u5E01";
        cppbridge.setValue("host_wide", wide);
        check(wide.equals(cppbridge.getValue("host_wide")), "setValue then getValue of wide text");
        check(Arrays.equals(wide.getBytes(StandardCharsets.UTF_8), HostProbe.storedBytes("host_wide")),
              "the store holds the wide text as standard UTF-8");
        // Bytes that are not UTF-8 (written by something else) reach the host as replacement characters.
        HostProbe.storeBytes("host_raw", new byte[] {'a', (byte) 0xFF, 'b', (byte) 0xE4, (byte) 0xB8});
        check("a\uFFFDb\uFFFD".equals(cppbridge.getValue("host_raw")), "getValue of bytes that are not UTF-8");
        HostProbe.saveMoney(1234);
        check("1234".equals(cppbridge.getValue("Money")), "getValue(\"Money\") after a save");

        check(HostProbe.soundOn() && !HostProbe.musicPaused(), "the music plays at start");
        cppbridge.doMusic(0);
        check(!HostProbe.soundOn() && HostProbe.musicPaused(), "doMusic(0) turns the sound off and pauses");
        cppbridge.doMusic(1);
        check(HostProbe.soundOn() && HostProbe.musicPaused(), "doMusic(1) turns the sound on, music stays paused");
        cppbridge.doMusic(2);
        check(!HostProbe.soundOn(), "doMusic(2) counts as off");
        cppbridge.requestURL();
        frames(renderer, 2);

        HostProbe.callExitGame();
        HostProbe.callMoreGame();
        HostProbe.callInstallApk("/data/moreGame/other.apk");
        HostProbe.callSetUM();
        List<String> calls = HostCalls.all();
        if (stripped) {
            check(calls.isEmpty(), "a host without the methods gets no call: " + calls);
            check(HostProbe.logContains("JNI:testII"), "installApk without the method writes its log line");
            check(!HostProbe.logContains("method is exit"), "no \"method is exit\" without the method");
        } else {
            String url = HostProbe.url();
            check(!url.isEmpty(), "the options file gives a url");
            List<String> expected = List.of("exitGame", "moreGame:" + url, "installApk:/data/moreGame/other.apk", "setUM");
            check(calls.equals(expected), "the host got " + calls + ", expected " + expected);
            check(HostProbe.logContains("method is exit"), "installApk writes \"method is exit\"");
        }

        try {
            failures += PromoChecks.run(renderer, stripped);
        } catch (java.io.IOException e) {
            check(false, "the local promotion server could not start: " + e);
        }

        cppbridge.gameOver();
        frames(renderer, 1);
        check(HostProbe.hasEnded(), "gameOver ends the director");

        System.out.println(failures == 0 ? "all checks passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}

// The promotion through the bridge with a real JVM: a local HTTP server (the JDK's own) serves the settings
// document and a game package; the host's requestURL native fetches the settings, its getValue native reads
// one back, and a finished download reaches the host's installApk with the package's full path.
package com.kemo.cppbridge;

import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.function.BooleanSupplier;

final class PromoChecks {
    private int failures = 0;

    private void check(boolean ok, String what) {
        System.out.println((ok ? "ok    " : "FAIL  ") + what);
        if (!ok) failures++;
    }

    private static boolean pumpUntil(GameRenderer renderer, BooleanSupplier done, long millis) {
        long end = System.currentTimeMillis() + millis;
        while (!done.getAsBoolean()) {
            if (System.currentTimeMillis() > end) return false;
            renderer.nativeRender();
            try {
                Thread.sleep(2);
            } catch (InterruptedException e) {
                return false;
            }
        }
        return true;
    }

    private static void serve(HttpServer server, String path, byte[] body) {
        server.createContext(path, exchange -> {
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
    }

    // Returns how many checks failed.
    static int run(GameRenderer renderer, boolean stripped) throws IOException {
        PromoChecks c = new PromoChecks();
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        byte[] settings = "{\"gameid1\": {\"promo_channel\": \"jvm-host\", \"promo_level\": 7}}"
                              .getBytes(StandardCharsets.UTF_8);
        byte[] apk = new byte[50000];
        for (int i = 0; i < apk.length; i++) apk[i] = (byte) (i * 7);
        serve(server, "/moreGameSet.json", settings);
        serve(server, "/game.apk", apk);
        server.start();
        try {
            String base = "http://127.0.0.1:" + server.getAddress().getPort();
            HostProbe.setPromoUrl(base);
            // The driver has called setUM itself before: only a call after this request counts.
            final long setUMsBefore = HostCalls.all().stream().filter("setUM"::equals).count();
            cppbridge.requestURL();
            c.check(pumpUntil(renderer, () -> "jvm-host".equals(cppbridge.getValue("promo_channel")), 10000),
                    "requestURL fetches the settings; getValue reads promo_channel");
            c.check("7".equals(cppbridge.getValue("promo_level")), "an integer setting reads as its decimal text");

            HostProbe.downloadPackage(base + "/game.apk", "game.apk", Integer.toString(apk.length));
            String path = HostProbe.packagePath("game.apk");
            String expected = "installApk:" + path;
            if (stripped) {
                c.check(pumpUntil(renderer, () -> HostProbe.logContains("install apk"), 10000),
                        "the package is downloaded");
                c.check(HostCalls.all().isEmpty(), "a host without the methods gets no install call");
            } else {
                c.check(pumpUntil(renderer, () -> HostCalls.all().contains(expected), 10000),
                        "installApk reaches the host with the full path " + path);
                List<String> calls = HostCalls.all();
                c.check(calls.stream().filter("setUM"::equals).count() == setUMsBefore + 1,
                        "setUM once after the settings were stored: " + calls);
            }
        } finally {
            server.stop(0);
        }
        return c.failures;
    }
}

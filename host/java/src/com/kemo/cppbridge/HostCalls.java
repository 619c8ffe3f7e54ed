// What the game asked of the host, in order.
package com.kemo.cppbridge;

import java.util.ArrayList;
import java.util.List;

public final class HostCalls {
    private static final List<String> calls = new ArrayList<>();

    private HostCalls() {}

    static synchronized void record(String call) { calls.add(call); }

    public static synchronized List<String> all() { return new ArrayList<>(calls); }
}

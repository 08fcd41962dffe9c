package com.velmoss.quillora.probe;

/**
 * A class the JVM's class path does not hold: only a class loader made for it finds it, as only the
 * application's loader finds the host classes on a phone.
 */
public final class LoaderOnly {
    private static int pings;

    private LoaderOnly() {}

    public static synchronized void ping() {
        ++pings;
    }

    public static synchronized int pings() {
        return pings;
    }
}

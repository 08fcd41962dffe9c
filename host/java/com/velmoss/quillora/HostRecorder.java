package com.velmoss.quillora;

import java.util.ArrayList;
import java.util.List;

/**
 * What the host classes received, in order, one line a call ("reportScore(12, 0)", "launchTwitter(\"text\")"),
 * so a test on the native side can read back exactly what crossed the bridge.
 */
public final class HostRecorder {
    private static final List<String> calls = new ArrayList<>();
    private static String failing;
    private static Thread lastCaller;

    private HostRecorder() {}

    /** Records one call; throws afterwards when a test asked this method to fail. */
    static synchronized void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) line.append(", ");
            appendValue(line, args[i]);
        }
        calls.add(line.append(')').toString());
        lastCaller = Thread.currentThread();
        if (method.equals(failing)) {
            failing = null;
            throw new IllegalStateException("host failure requested in " + method);
        }
    }

    /** The next call of the named method throws once it is recorded. */
    public static synchronized void failNextCallOf(String method) {
        failing = method;
    }

    /** Every line recorded since the last take, oldest first; the record starts empty again. */
    public static synchronized String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    /** Whether the thread of the last call is still alive: a thread the bridge attached ends when detached. */
    public static synchronized boolean isLastCallerAlive() {
        return lastCaller != null && lastCaller.isAlive();
    }

    public static synchronized String lastCallerName() {
        return lastCaller == null ? "" : lastCaller.getName();
    }

    public static synchronized void reset() {
        calls.clear();
        failing = null;
        lastCaller = null;
        Quillora.resetAnswers();
        VideoAdActivity.resetAnswers();
    }

    private static void appendValue(StringBuilder line, Object value) {
        if (!(value instanceof String)) {
            line.append(value);
            return;
        }
        // Text is quoted with C escapes so that control characters stay visible on one line.
        String text = (String) value;
        line.append('"');
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            switch (c) {
                case '"': line.append("\\\""); break;
                case '\\': line.append("\\\\"); break;
                case '\n': line.append("\\n"); break;
                case '\r': line.append("\\r"); break;
                case '\t': line.append("\\t"); break;
                default:
                    if (c < 0x20 || c == 0x7f) {
                        line.append(String.format("\\x%02x", (int) c));
                    } else {
                        line.append(c);
                    }
            }
        }
        line.append('"');
    }
}

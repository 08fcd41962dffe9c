package com.velmoss.quillora.partial;

import java.util.ArrayList;
import java.util.List;

/**
 * A host class that lacks some of the methods the game calls (launchReview, getCanAdRectSplashShow) and has
 * one with the wrong signature (launchTwitter), so the bridge's handling of a missing method can be seen
 * beside calls that still work.
 */
public final class Quillora {
    private static final List<String> calls = new ArrayList<>();

    private Quillora() {}

    public static synchronized void launchTwitter(int notText) {
        calls.add("launchTwitter(" + notText + ")");
    }

    public static synchronized void showIconAd(int placement) {
        calls.add("showIconAd(" + placement + ")");
    }

    public static synchronized void reportScore(int score, int board) {
        calls.add("reportScore(" + score + ", " + board + ")");
    }

    public static synchronized String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }
}

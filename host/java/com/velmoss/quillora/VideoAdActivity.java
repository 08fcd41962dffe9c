package com.velmoss.quillora;

/**
 * The host's rewarded-video screen. The game asks it whether a video is available and to play one; the host
 * reports back through the three native methods, which the game's library provides.
 */
public final class VideoAdActivity {
    private static volatile boolean videoAvailable;
    private static volatile boolean showAnswer;

    private VideoAdActivity() {}

    public static boolean showAdVideo() {
        HostRecorder.record("showAdVideo");
        return showAnswer;
    }

    public static boolean getIsVideoAvailable() {
        HostRecorder.record("getIsVideoAvailable");
        return videoAvailable;
    }

    // Reports from the video provider to the game; they must be delivered on the game's engine thread.
    public static native void reportVideoAdAvailable();

    public static native void didVideoAdShowFinish(boolean succeeded);

    public static native void reportVideoAdClosed();

    public static void setVideoAvailable(boolean answer) {
        videoAvailable = answer;
    }

    public static void setShowAdVideoAnswer(boolean answer) {
        showAnswer = answer;
    }

    static void resetAnswers() {
        videoAvailable = false;
        showAnswer = false;
    }
}

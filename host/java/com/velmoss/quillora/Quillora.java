package com.velmoss.quillora;

/**
 * The host application's side of the game's native interface: sharing, review, leaderboards, ads and
 * tracking. This one only records what it is asked (see HostRecorder) and gives the answers a test set.
 */
public final class Quillora {
    private static volatile boolean canAdRectSplashShow;
    private static volatile boolean needToDisplayAd = true;
    // The text of the last share, kept whole so a test can compare its code points.
    private static volatile String lastText = "";

    private Quillora() {}

    public static void launchTwitter(String text) {
        lastText = text;
        HostRecorder.record("launchTwitter", text);
    }

    public static void launchTwitterWithImage(String text, String image) {
        lastText = text;
        HostRecorder.record("launchTwitterWithImage", text, image);
    }

    public static void launchReview() {
        HostRecorder.record("launchReview");
    }

    public static boolean getCanAdRectSplashShow() {
        HostRecorder.record("getCanAdRectSplashShow");
        return canAdRectSplashShow;
    }

    public static boolean getNeedToDisplayAd() {
        HostRecorder.record("getNeedToDisplayAd");
        return needToDisplayAd;
    }

    public static void showIconAd(int placement) {
        HostRecorder.record("showIconAd", placement);
    }

    public static void showAdSplash(int kind) {
        HostRecorder.record("showAdSplash", kind);
    }

    public static void showAllLeaderBoard() {
        HostRecorder.record("showAllLeaderBoard");
    }

    public static void showLeaderBoard(int board) {
        HostRecorder.record("showLeaderBoard", board);
    }

    public static void reportScore(int score, int board) {
        HostRecorder.record("reportScore", score, board);
    }

    public static void reportAchievement(int id) {
        HostRecorder.record("reportAchievement", id);
    }

    public static void sendStartTracking(int id) {
        HostRecorder.record("sendStartTracking", id);
    }

    public static void sendClearTracking(int id) {
        HostRecorder.record("sendClearTracking", id);
    }

    public static void setCanAdRectSplashShow(boolean answer) {
        canAdRectSplashShow = answer;
    }

    public static void setNeedToDisplayAd(boolean answer) {
        needToDisplayAd = answer;
    }

    public static String lastText() {
        return lastText;
    }

    /** The code points of the last shared text, so a test compares characters, not encodings. */
    public static int[] lastTextCodePoints() {
        return lastText.codePoints().toArray();
    }

    static void resetAnswers() {
        canAdRectSplashShow = false;
        needToDisplayAd = true;
        lastText = "";
    }
}

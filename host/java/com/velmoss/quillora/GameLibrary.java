package com.velmoss.quillora;

/**
 * The game's native library, loaded as the application loads it at start. Loading runs the library's
 * JNI_OnLoad, which hands this VM to the game's bridge; from then on the game calls Quillora and
 * VideoAdActivity, and VideoAdActivity's native methods reach the game.
 */
public final class GameLibrary {
    public static final String NAME = "quillora";

    private GameLibrary() {}

    public static void load() {
        System.loadLibrary(NAME);
    }
}

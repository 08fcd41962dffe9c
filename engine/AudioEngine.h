// AudioEngine: sound effects and background music through SDL2_mixer (platform/MixerBackend), or a silent
// backend that only writes down the calls (headless runs and tests). Every call is logged-and-neutral on
// failure: a file that cannot be loaded gives id 0 and a log line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    AudioEngine() = delete;

    // Backends. The mixer is the default; it opens on first use, and when no audio device can be opened
    // the engine logs it and goes silent. Switching backends ends the current one first.
    static void useRecordingBackend();
    // False (and silent from then on) when the mixer cannot be opened.
    static bool useMixerBackend();
    static bool isRecordingBackend();

    // The silent backend's record: one line per call, e.g. "playEffect btn_tap.mp3 loop=0 pitch=1 pan=0
    // gain=1", oldest first. A long run keeps only the newest: once kRecordedCallLimit lines are held, the
    // oldest kRecordedCallsDropped of them go (so that writing stays cheap) and are counted.
    static constexpr size_t kRecordedCallLimit = 4096;
    static constexpr size_t kRecordedCallsDropped = kRecordedCallLimit / 4;
    static const std::vector<std::string>& recordedCalls();
    // Lines let go since the last clear.
    static size_t droppedRecordedCalls();
    static void clearRecordedCalls();

    // --- effects ---
    static void preload(const std::string& file);

    static void preloadEffect(const char* file);
    // Pan from -1 (left) to 1 (right), gain 0..1; the pitch is not applied. 0 when nothing plays.
    static unsigned playEffect(const char* file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                               float gain = 1.0f);
    static void stopEffect(unsigned soundId);
    static void pauseAllEffects();
    static void resumeAllEffects();
    static void stopAllEffects();
    // Stops what plays it, then frees it.
    static void unloadEffect(const char* file);

    // --- background music ---
    static void playBackgroundMusic(const char* file, bool loop = true);
    static void stopBackgroundMusic(bool releaseData = false);
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static bool isBackgroundMusicPlaying();

    // Stops everything and frees every sound; the next call starts the backend again.
    static void end();
};

}  // namespace engine

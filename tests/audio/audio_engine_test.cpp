/*
 * Tests the static AudioEngine against its two backends. The RecordingAudio tests run on the
 * backend that turns calls into text lines and compare those lines, the returned ids and the log.
 * The MixerAudio tests play a generated tone through SDL_mixer on SDL's dummy driver and count
 * channels with Mix_Playing and Mix_Paused. The backend, the recorded calls and the log target
 * belong to the whole process, so each fixture sets them up before a test and TearDown ends the
 * engine and redirects the log afterwards.
 */
#include "engine/AudioEngine.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "tests/support/Paths.h"

namespace {

using engine::AudioEngine;

// A file that cannot be opened gives an empty string, so a search in the log then fails as an
// ordinary expectation.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes a short tone as MP3 with the tools the asset generator uses; empty when they are missing.
std::string makeMp3(const testing_support::TempDir& dir, const std::string& name) {
    // The tone is half a second of 440 Hz in mono. The && runs lame only after sox has succeeded,
    // and the single quotes keep paths with spaces whole.
    const std::string wav = dir.file(name + ".wav");
    const std::string mp3 = dir.file(name + ".mp3");
    const std::string command = "sox -n -r 44100 -c 1 '" + wav +
                                "' synth 0.5 sine 440 >/dev/null 2>&1 && lame --quiet '" + wav + "' '" + mp3 +
                                "' >/dev/null 2>&1";
    // The exit status covers a missing tool or a failed step; the second check makes sure there is
    // a file to hand out.
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(mp3))
        return {};
    return mp3;
}

// Needs no audio device or decoder. Each test starts with an empty record and one sound file that
// can be found.
class RecordingAudio : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        engine::setLogFile(dir.file("log.txt"));
        AudioEngine::useRecordingBackend();
        AudioEngine::clearRecordedCalls();
        sound = dir.file("btn_tap.mp3");
        // The file must exist, because playing a missing one gives id 0 even on this backend. The
        // temporary stream closes at the end of the statement, so the text is on disk before the
        // test body runs.
        std::ofstream(sound) << "not decoded by the silent backend";
    }
    void TearDown() override {
        AudioEngine::end();
        engine::setLogFile("");
        engine::setLogToStderr(true);
    }
    testing_support::TempDir dir;
    std::string sound;
};

// The expected lines fix the format: flags appear as 0 or 1 and whole floats without decimals, so
// false, 1.f, 0.f, 1.f reads "loop=0 pitch=1 pan=0 gain=1".
TEST_F(RecordingAudio, EachCallIsWrittenDownAsOneLine) {
    struct Case {
        std::function<void(const std::string&)> call;
        std::string line;  // "@" stands for the sound's path
    };
    const Case cases[] = {
        {[](const std::string& f) { AudioEngine::playEffect(f.c_str(), false, 1.f, 0.f, 1.f); },
         "playEffect @ loop=0 pitch=1 pan=0 gain=1"},
        {[](const std::string& f) { AudioEngine::playEffect(f.c_str(), true, 1.5f, -0.25f, 0.5f); },
         "playEffect @ loop=1 pitch=1.5 pan=-0.25 gain=0.5"},
        {[](const std::string& f) { AudioEngine::preloadEffect(f.c_str()); }, "preload @"},
        {[](const std::string& f) { AudioEngine::unloadEffect(f.c_str()); }, "unloadEffect @"},
        {[](const std::string&) { AudioEngine::pauseAllEffects(); }, "pauseAllEffects"},
        {[](const std::string&) { AudioEngine::resumeAllEffects(); }, "resumeAllEffects"},
        {[](const std::string&) { AudioEngine::stopAllEffects(); }, "stopAllEffects"},
        {[](const std::string&) { AudioEngine::stopBackgroundMusic(false); },
         "stopBackgroundMusic releaseData=0"},
        {[](const std::string&) { AudioEngine::stopBackgroundMusic(true); },
         "stopBackgroundMusic releaseData=1"},
        {[](const std::string&) { AudioEngine::pauseBackgroundMusic(); }, "pauseBackgroundMusic"},
        {[](const std::string&) { AudioEngine::resumeBackgroundMusic(); }, "resumeBackgroundMusic"},
        {[](const std::string&) { AudioEngine::end(); }, "end"},
    };
    for (const Case& c : cases) {
        AudioEngine::clearRecordedCalls();
        c.call(sound);
        std::string expected = c.line;
        // The temporary folder's path is known only at run time, so it is put in here; lines such
        // as "end" have no @ and stay as they are.
        if (const size_t at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, sound);
        // Fatal on purpose: the next line indexes the first entry, and a call that wrote two lines
        // would be wrong as well.
        ASSERT_EQ(AudioEngine::recordedCalls().size(), 1u) << expected;
        EXPECT_EQ(AudioEngine::recordedCalls()[0], expected);
    }
}

// Zero is kept for failure, so a caller can test the id, and two plays of one file must still be
// told apart.
TEST_F(RecordingAudio, PlayedEffectsGetDistinctNonZeroIds) {
    const unsigned first = AudioEngine::playEffect(sound.c_str(), false, 1.f, 0.f, 1.f);
    const unsigned second = AudioEngine::playEffect(sound.c_str(), false, 1.f, 0.f, 1.f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
}

// A null name is treated like a missing file: it gives 0 and is recorded too, which makes two
// recorded calls in all.
TEST_F(RecordingAudio, MissingFileGivesZeroAndALogLine) {
    const std::string missing = dir.file("nothing_here.mp3");
    EXPECT_EQ(AudioEngine::playEffect(missing.c_str(), false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(AudioEngine::playEffect(nullptr, false, 1.f, 0.f, 1.f), 0u);
    EXPECT_NE(readFile(dir.file("log.txt")).find("cannot find sound file " + missing), std::string::npos);
    // The call is still written down: the record is of what the game asked for.
    EXPECT_EQ(AudioEngine::recordedCalls().size(), 2u);
}

// A long headless run makes calls without end; the record keeps the newest, in order, and counts the rest.
TEST_F(RecordingAudio, TheRecordKeepsOnlyTheNewestCallsAndCountsTheDropped) {
    constexpr size_t kLimit = AudioEngine::kRecordedCallLimit;
    struct Case {
        size_t calls;
        size_t kept;
    };
    // Nothing goes until the limit is passed, then a whole block of kRecordedCallsDropped goes at
    // once. The 37 fits a block of a quarter of the limit: 36 blocks take away 9 * kLimit and
    // leave kLimit + 7, still too many. Changing either constant means working this number out
    // again.
    const Case cases[] = {
        {kLimit - 1, kLimit - 1},
        {kLimit, kLimit},
        {kLimit + 1, kLimit + 1 - AudioEngine::kRecordedCallsDropped},
        {10 * kLimit + 7, 10 * kLimit + 7 - 37 * AudioEngine::kRecordedCallsDropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.calls << " calls");
        AudioEngine::clearRecordedCalls();
        // Ids count up from 1, so the number in each line tells which call it was.
        for (size_t i = 1; i <= c.calls; ++i)
            AudioEngine::stopEffect(unsigned(i));
        const std::vector<std::string>& calls = AudioEngine::recordedCalls();
        ASSERT_LE(calls.size(), kLimit);
        EXPECT_EQ(calls.size(), c.kept);
        // Holds for every case only because clearing the record also sets the dropped count back
        // to zero.
        EXPECT_EQ(calls.size() + AudioEngine::droppedRecordedCalls(), c.calls);
        ASSERT_FALSE(calls.empty());
        // With kLimit + 1 calls and one block dropped, the first line left must be number
        // kRecordedCallsDropped + 1.
        EXPECT_EQ(calls.front(), "stopEffect " + std::to_string(c.calls - calls.size() + 1));
        EXPECT_EQ(calls.back(), "stopEffect " + std::to_string(c.calls));
    }
    // The log says so when lines first go.
    const std::string log = readFile(dir.file("log.txt"));
    const std::string line =
        "more than " + std::to_string(kLimit) + " recorded calls; the oldest are dropped";
    EXPECT_NE(log.find(line), std::string::npos);
    AudioEngine::clearRecordedCalls();
    EXPECT_TRUE(AudioEngine::recordedCalls().empty());
    EXPECT_EQ(AudioEngine::droppedRecordedCalls(), 0u);
}

// Skips its tests where the mixer or the MP3 tools are missing. A skip in SetUp still runs
// TearDown, so the recording backend comes back either way.
class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        engine::setLogFile(dir.file("log.txt"));
        // Must come before the mixer opens, since SDL reads the variable when it starts audio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioEngine::clearRecordedCalls();
        if (!AudioEngine::useMixerBackend())
            GTEST_SKIP() << "the mixer does not open here";
        mp3 = makeMp3(dir, "tone");
        if (mp3.empty())
            GTEST_SKIP() << "sox or lame missing";
    }
    void TearDown() override {
        AudioEngine::end();
        AudioEngine::useRecordingBackend();
        engine::setLogFile("");
        engine::setLogToStderr(true);
    }
    testing_support::TempDir dir;
    std::string mp3;
};

TEST_F(MixerAudio, PlaysARealMp3OnAChannel) {
    ASSERT_FALSE(AudioEngine::isRecordingBackend());
    // Looping keeps the half-second tone from ending before the channels are counted.
    const unsigned id = AudioEngine::playEffect(mp3.c_str(), true, 1.f, 0.5f, 0.8f);
    ASSERT_NE(id, 0u) << readFile(dir.file("log.txt"));
    EXPECT_EQ(Mix_Playing(-1), 1);
    const unsigned again = AudioEngine::playEffect(mp3.c_str(), true, 1.f, 0.f, 1.f);
    EXPECT_NE(again, id);
    EXPECT_EQ(Mix_Playing(-1), 2);
    AudioEngine::stopEffect(id);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // The mixer backend writes nothing down, and SetUp emptied the record.
    EXPECT_TRUE(AudioEngine::recordedCalls().empty());
}

// Pausing affects the effects playing at that moment and not later ones. SDL_mixer counts a paused
// channel as playing too, hence two playing and one paused.
TEST_F(MixerAudio, PauseHoldsOldEffectsWhileNewOnesPlay) {
    ASSERT_NE(AudioEngine::playEffect(mp3.c_str(), true, 1.f, 0.f, 1.f), 0u);
    AudioEngine::pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 1);
    ASSERT_NE(AudioEngine::playEffect(mp3.c_str(), true, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_Paused(-1), 1);
    AudioEngine::resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    AudioEngine::stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// Unloading ends even a looping play, and the next play must load the file again without a
// preload.
TEST_F(MixerAudio, UnloadStopsTheSoundAndItLoadsAgainLater) {
    AudioEngine::preloadEffect(mp3.c_str());
    ASSERT_NE(AudioEngine::playEffect(mp3.c_str(), true, 1.f, 0.f, 1.f), 0u);
    AudioEngine::unloadEffect(mp3.c_str());
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_NE(AudioEngine::playEffect(mp3.c_str(), false, 1.f, 0.f, 1.f), 0u);
}

// Played by name, a sound is looked up once; other search paths can make the same name another file.
TEST_F(MixerAudio, ANamePlayedAgainFollowsTheSearchPaths) {
    testing_support::TempDir other;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> before = files->getSearchPaths();
    files->setSearchPaths({dir.path()});
    ASSERT_NE(AudioEngine::playEffect("tone.mp3", false, 1.f, 0.f, 1.f), 0u) << readFile(dir.file("log.txt"));
    // The second play uses a name that has already been looked up, so the change of paths below is
    // tested against a remembered result.
    ASSERT_NE(AudioEngine::playEffect("tone.mp3", false, 1.f, 0.f, 1.f), 0u);
    files->setSearchPaths({other.path()});
    EXPECT_EQ(AudioEngine::playEffect("tone.mp3", false, 1.f, 0.f, 1.f), 0u);
    // The search paths live in the shared FileUtils instance, so the earlier ones are put back for
    // later tests.
    files->setSearchPaths(before);
    EXPECT_NE(readFile(dir.file("log.txt")).find("cannot find sound file tone.mp3"), std::string::npos);
}

// A missing file and an undecodable one both give 0 and take no channel; only the log line tells
// them apart.
TEST_F(MixerAudio, FilesThatCannotBePlayedGiveZero) {
    const std::string garbage = dir.file("garbage.mp3");
    std::ofstream(garbage) << "this is not a sound";
    EXPECT_EQ(AudioEngine::playEffect(dir.file("missing.mp3").c_str(), false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(AudioEngine::playEffect(garbage.c_str(), false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(Mix_Playing(-1), 0);
    const std::string log = readFile(dir.file("log.txt"));
    EXPECT_NE(log.find("cannot find sound file"), std::string::npos);
    EXPECT_NE(log.find("cannot load sound " + garbage), std::string::npos);
}

// Unlike the channel count for effects, isBackgroundMusicPlaying is false while the music is
// paused.
TEST_F(MixerAudio, BackgroundMusicPausesResumesAndStops) {
    AudioEngine::playBackgroundMusic(mp3.c_str(), true);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::pauseBackgroundMusic();
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::resumeBackgroundMusic();
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::stopBackgroundMusic(true);
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
}

}  // namespace

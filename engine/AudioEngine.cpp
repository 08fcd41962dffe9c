/*
 * Routes each sound call either to the mixer or to a silent backend that writes it down as a line
 * of text. One AudioState, built on first use, holds the choice, the mixer, the recorded lines and
 * the id counter. Apart from end(), the calls that act on sound ask silent() first, which opens
 * the mixer on demand and falls back to recording when that fails. A new call should do the same
 * before it touches the mixer.
 */
#include "engine/AudioEngine.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/platform/MixerBackend.h"

namespace engine {
namespace {

// %g drops trailing zeros, so 1.0f is written as "1" and 0.5f as "0.5".
std::string formatFloat(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    return buffer;
}

// Which backend plays: the mixer, or the silent one that writes the calls down.
class AudioState {
public:
    // More than a getter: with the mixer chosen but not open, it tries to open it. One failure
    // sets silent_ for good, so later calls do not try the device again until chooseMixer() is
    // called.
    bool silent() {
        if (!silent_ && !mixer_.isOpen() && !mixer_.open())
            silent_ = true;
        return silent_;
    }
    void chooseRecording() {
        mixer_.close();
        silent_ = true;
    }
    bool chooseMixer() {
        silent_ = false;
        if (!mixer_.open())
            silent_ = true;
        return !silent_;
    }
    bool isSilentChosen() const { return silent_; }
    MixerBackend& mixer() { return mixer_; }

    void record(std::string line) {
        if (recorded_.size() >= AudioEngine::kRecordedCallLimit) {
            // dropped_ is still zero only at the first overflow since the last clear, so the
            // message is not repeated for later ones.
            if (dropped_ == 0)
                log("AudioEngine: more than %zu recorded calls; the oldest are dropped",
                    AudioEngine::kRecordedCallLimit);
            // At 4096 lines the oldest 1024 go and 3072 stay. Erasing at the front shifts all that
            // remain, and this way that cost comes once per 1024 calls.
            recorded_.erase(recorded_.begin(), recorded_.begin() + AudioEngine::kRecordedCallsDropped);
            dropped_ += AudioEngine::kRecordedCallsDropped;
        }
        recorded_.push_back(std::move(line));
    }
    const std::vector<std::string>& recorded() const { return recorded_; }
    size_t dropped() const { return dropped_; }
    void clearRecorded() {
        recorded_.clear();
        dropped_ = 0;
    }

    // The silent backend still refuses what the mixer could not load, so both agree on ids.
    unsigned playSilently(const std::string& file) {
        if (soundPath(file).empty()) {
            log("AudioEngine: cannot find sound file %s", file.c_str());
            return 0;
        }
        // Only a file that was found uses up an id: a hit, a miss and another hit give 1, 0 and 2.
        return nextId_++;
    }
    unsigned play(const std::string& file, bool loop, float volume, float pan) {
        // The mixer is offered the next id, and the counter moves on only if the sound started,
        // which matches playSilently().
        const unsigned id = mixer_.play(file, loop, volume, pan, nextId_);
        if (id != 0)
            ++nextId_;
        return id;
    }

private:
    bool silent_ = false;
    // Shared by both backends and not restarted by a switch or by end(). It begins at 1 because 0
    // means that nothing plays.
    unsigned nextId_ = 1;
    MixerBackend mixer_;
    std::vector<std::string> recorded_;
    size_t dropped_ = 0;
};

AudioState& audio() {
    static AudioState state;
    return state;
}

// Building a std::string from a null pointer is undefined, so null becomes the empty name here.
std::string nameOf(const char* file) {
    return file ? file : "";
}

}  // namespace

void AudioEngine::useRecordingBackend() {
    audio().chooseRecording();
}
bool AudioEngine::useMixerBackend() {
    return audio().chooseMixer();
}
bool AudioEngine::isRecordingBackend() {
    return audio().isSilentChosen();
}

const std::vector<std::string>& AudioEngine::recordedCalls() {
    return audio().recorded();
}
size_t AudioEngine::droppedRecordedCalls() {
    return audio().dropped();
}
void AudioEngine::clearRecordedCalls() {
    audio().clearRecorded();
}

void AudioEngine::preload(const std::string& file) {
    AudioState& a = audio();
    if (a.silent()) {
        // Written before the file is looked up, so a preload of a missing file still leaves its
        // line.
        a.record("preload " + file);
        if (soundPath(file).empty())
            log("AudioEngine: cannot find sound file %s", file.c_str());
        return;
    }
    a.mixer().load(file);
}

void AudioEngine::preloadEffect(const char* file) {
    preload(nameOf(file));
}

unsigned AudioEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    AudioState& a = audio();
    const std::string name = nameOf(file);
    if (a.silent()) {
        a.record("playEffect " + name + " loop=" + (loop ? "1" : "0") + " pitch=" + formatFloat(pitch) +
                 " pan=" + formatFloat(pan) + " gain=" + formatFloat(gain));
        return a.playSilently(name);
    }
    // The pitch ends at the recorded line; the mixer gets the gain as its volume, ahead of the
    // pan.
    return a.play(name, loop, gain, pan);
}

void AudioEngine::stopEffect(unsigned soundId) {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("stopEffect " + std::to_string(soundId));
        return;
    }
    a.mixer().stop(soundId);
}

void AudioEngine::pauseAllEffects() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("pauseAllEffects");
        return;
    }
    a.mixer().pauseAll();
}

void AudioEngine::resumeAllEffects() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("resumeAllEffects");
        return;
    }
    a.mixer().resumeAll();
}

void AudioEngine::stopAllEffects() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("stopAllEffects");
        return;
    }
    a.mixer().stopAll();
}

void AudioEngine::unloadEffect(const char* file) {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("unloadEffect " + nameOf(file));
        return;
    }
    a.mixer().unload(nameOf(file));
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("playBackgroundMusic " + nameOf(file) + " loop=" + (loop ? "1" : "0"));
        return;
    }
    a.mixer().playMusic(nameOf(file), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    AudioState& a = audio();
    if (a.silent()) {
        a.record(std::string("stopBackgroundMusic releaseData=") + (releaseData ? "1" : "0"));
        return;
    }
    a.mixer().stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("pauseBackgroundMusic");
        return;
    }
    a.mixer().pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("resumeBackgroundMusic");
        return;
    }
    a.mixer().resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    AudioState& a = audio();
    // A query leaves no line in the record. The silent backend answers false even after
    // playBackgroundMusic().
    if (a.silent())
        return false;
    return a.mixer().isMusicPlaying();
}

void AudioEngine::end() {
    AudioState& a = audio();
    // Asks for the choice rather than silent(), which would open a closed mixer only to close it
    // again.
    if (a.isSilentChosen()) {
        a.record("end");
        return;
    }
    a.mixer().close();
}

}  // namespace engine

#include "engine/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

// Empty when the file is not there; the caller says what it was looking for.
std::string resolvePath(const std::string& file) {
    const FileUtils* files = FileUtils::getInstance();
    return files->isFileExist(file) ? files->fullPathForFilename(file) : std::string();
}

std::string formatFloat(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    return buffer;
}

class AudioState {
public:
    ~AudioState() { closeMixer(); }

    bool silent() {
        if (!silent_ && !mixerOpen_ && !openMixer())
            silent_ = true;
        return silent_;
    }
    void chooseRecording() {
        closeMixer();
        silent_ = true;
    }
    bool chooseMixer() {
        silent_ = false;
        if (!mixerOpen_ && !openMixer())
            silent_ = true;
        return !silent_;
    }
    bool isSilentChosen() const { return silent_; }

    void record(std::string line) { recorded_.push_back(std::move(line)); }
    std::vector<std::string>& recorded() { return recorded_; }
    unsigned takeId() { return nextId_++; }

    // The silent backend still refuses what the mixer could not load, so both agree on ids.
    unsigned playSilently(const std::string& file) {
        if (resolvePath(file).empty()) {
            log("AudioEngine: cannot find sound file %s", file.c_str());
            return 0;
        }
        return takeId();
    }

    Mix_Chunk* chunk(const std::string& file) {
        // A sound played every point must not look for its file each time.
        if (Mix_Chunk* known = knownChunk(file))
            return known;
        const std::string path = resolvePath(file);
        if (path.empty()) {
            log("AudioEngine: cannot find sound file %s", file.c_str());
            return nullptr;
        }
        auto found = chunks_.find(path);
        if (found != chunks_.end())
            return byName_[file] = found->second.get();
        ChunkPtr loaded(Mix_LoadWAV(path.c_str()));
        if (!loaded) {
            log("AudioEngine: cannot load sound %s: %s", file.c_str(), Mix_GetError());
            return nullptr;
        }
        return byName_[file] = chunks_.emplace(path, std::move(loaded)).first->second.get();
    }

    unsigned playChunk(const std::string& file, bool loop, float volume, float pan) {
        Mix_Chunk* sound = chunk(file);
        if (!sound)
            return 0;
        const int channel = freeChannel();
        if (channel < 0) {
            log("AudioEngine: no free channel for %s", file.c_str());
            return 0;
        }
        // Volume and panning go on before the start so no sample plays at the old settings.
        Mix_Volume(channel, int(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
        const float p = std::clamp(pan, -1.f, 1.f);
        Mix_SetPanning(channel, Uint8(255 * std::min(1.f, 1.f - p)), Uint8(255 * std::min(1.f, 1.f + p)));
        if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) {
            log("AudioEngine: cannot play %s: %s", file.c_str(), Mix_GetError());
            return 0;
        }
        const unsigned id = takeId();
        channelIds_[size_t(channel)] = id;
        return id;
    }

    void stopId(unsigned id) {
        if (id == 0)
            return;
        for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
            if (channelIds_[channel] == id) {
                if (Mix_Playing(int(channel)))
                    Mix_HaltChannel(int(channel));
                channelIds_[channel] = 0;
            }
        }
    }

    void unload(const std::string& file) {
        const std::string path = resolvePath(file);
        auto found = chunks_.find(path);
        if (found == chunks_.end())
            return;
        for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
            if (Mix_GetChunk(int(channel)) == found->second.get())
                Mix_HaltChannel(int(channel));
        }
        byName_.clear();
        chunks_.erase(found);
    }

    void playMusic(const std::string& file, bool loop) {
        const std::string path = resolvePath(file);
        if (path.empty()) {
            log("AudioEngine: cannot find music file %s", file.c_str());
            return;
        }
        if (!music_ || musicPath_ != path) {
            Mix_HaltMusic();
            music_.reset(Mix_LoadMUS(path.c_str()));
            musicPath_ = music_ ? path : std::string();
            if (!music_) {
                log("AudioEngine: cannot load music %s: %s", file.c_str(), Mix_GetError());
                return;
            }
        }
        if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0) {
            log("AudioEngine: cannot play music %s: %s", file.c_str(), Mix_GetError());
        }
    }

    void stopMusic(bool release) {
        Mix_HaltMusic();
        if (release) {
            music_.reset();
            musicPath_.clear();
        }
    }

    void closeMixer() {
        if (!mixerOpen_)
            return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        byName_.clear();
        chunks_.clear();
        music_.reset();
        musicPath_.clear();
        channelIds_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixerOpen_ = false;
    }

private:
    bool openMixer() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("AudioEngine: no audio device (%s); sounds are silent", SDL_GetError());
            return false;
        }
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
            log("AudioEngine: no MP3 decoder: %s", Mix_GetError());
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("AudioEngine: cannot open the mixer (%s); sounds are silent", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        channelIds_.assign(size_t(Mix_AllocateChannels(kInitialChannels)), 0);
        mixerOpen_ = true;
        return true;
    }

    // The chunk already loaded for this name, while the folders it was found in stay the same.
    Mix_Chunk* knownChunk(const std::string& file) {
        const FileUtils* files = FileUtils::getInstance();
        if (files->getResourceRoot() != namesRoot_ || files->getSearchPaths() != namesPaths_) {
            byName_.clear();
            namesRoot_ = files->getResourceRoot();
            namesPaths_ = files->getSearchPaths();
            return nullptr;
        }
        auto found = byName_.find(file);
        return found == byName_.end() ? nullptr : found->second;
    }

    int freeChannel() {
        for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
            if (!Mix_Playing(int(channel)))
                return int(channel);
        }
        if (channelIds_.size() >= size_t(kMaxChannels))
            return -1;
        const size_t first = channelIds_.size();
        channelIds_.resize(size_t(Mix_AllocateChannels(int(first * 2))), 0);
        return channelIds_.size() > first ? int(first) : -1;
    }

    bool silent_ = false;
    bool mixerOpen_ = false;
    unsigned nextId_ = 1;
    std::map<std::string, ChunkPtr> chunks_;    // by resolved path
    std::map<std::string, Mix_Chunk*> byName_;  // by the name played, found under namesRoot_/namesPaths_
    std::string namesRoot_;
    std::vector<std::string> namesPaths_;
    std::vector<unsigned> channelIds_;  // the sound id each channel last started
    MusicPtr music_;
    std::string musicPath_;
    std::vector<std::string> recorded_;
};

AudioState& audio() {
    static AudioState state;
    return state;
}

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
void AudioEngine::clearRecordedCalls() {
    audio().recorded().clear();
}

void AudioEngine::preload(const std::string& file) {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("preload " + file);
        if (resolvePath(file).empty())
            log("AudioEngine: cannot find sound file %s", file.c_str());
        return;
    }
    a.chunk(file);
}

int AudioEngine::play2d(const std::string& file, bool loop, float volume) {
    AudioState& a = audio();
    unsigned id = 0;
    if (a.silent()) {
        a.record("play2d " + file + " loop=" + (loop ? "1" : "0") + " volume=" + formatFloat(volume));
        id = a.playSilently(file);
    } else {
        id = a.playChunk(file, loop, volume, 0.f);
    }
    return id == 0 ? -1 : int(id);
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
    return a.playChunk(name, loop, gain, pan);
}

void AudioEngine::stopEffect(unsigned soundId) {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("stopEffect " + std::to_string(soundId));
        return;
    }
    a.stopId(soundId);
}

void AudioEngine::pauseAllEffects() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("pauseAllEffects");
        return;
    }
    Mix_Pause(-1);
}

void AudioEngine::resumeAllEffects() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("resumeAllEffects");
        return;
    }
    Mix_Resume(-1);
}

void AudioEngine::stopAllEffects() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("stopAllEffects");
        return;
    }
    Mix_HaltChannel(-1);
}

void AudioEngine::unloadEffect(const char* file) {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("unloadEffect " + nameOf(file));
        return;
    }
    a.unload(nameOf(file));
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("playBackgroundMusic " + nameOf(file) + " loop=" + (loop ? "1" : "0"));
        return;
    }
    a.playMusic(nameOf(file), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    AudioState& a = audio();
    if (a.silent()) {
        a.record(std::string("stopBackgroundMusic releaseData=") + (releaseData ? "1" : "0"));
        return;
    }
    a.stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("pauseBackgroundMusic");
        return;
    }
    Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    AudioState& a = audio();
    if (a.silent()) {
        a.record("resumeBackgroundMusic");
        return;
    }
    Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    AudioState& a = audio();
    if (a.silent())
        return false;
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void AudioEngine::end() {
    AudioState& a = audio();
    if (a.isSilentChosen()) {
        a.record("end");
        return;
    }
    a.closeMixer();
}

}  // namespace engine

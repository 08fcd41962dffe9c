/*
 * Plays short sounds on SDL_mixer channels and one music track beside them. open() has to succeed
 * first: it starts SDL audio and sizes channelIds_, whose index is the mixer's channel number.
 * play() resolves the file to a path, takes its chunk from the cache or loads it, picks an idle
 * channel and notes the caller's id there, which stop() later searches for. Music has a single
 * slot that keeps its track for replay until another replaces it or it is released.
 */
#include "engine/platform/MixerBackend.h"

#include <SDL.h>

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

}  // namespace

std::string soundPath(const std::string& file) {
    const FileUtils* files = FileUtils::getInstance();
    return files->isFileExist(file) ? files->fullPathForFilename(file) : std::string();
}

bool MixerBackend::open() {
    if (open_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AudioEngine: no audio device (%s); sounds are silent", SDL_GetError());
        return false;
    }
    // Not fatal: the mixer still opens, and WAV sounds need no MP3 decoder.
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
    open_ = true;
    return true;
}

void MixerBackend::close() {
    if (!open_)
        return;
    // Playback halts and the chunks and music are freed while the mixer is still open, because
    // their deleters call into SDL_mixer. The shutdown then undoes open() in reverse.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    chunks_.clear();
    music_.reset();
    musicPath_.clear();
    channelIds_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

// The cache keeps ownership, so the pointer holds until unload() or close(). A failed load is not
// cached and is tried again next time.
Mix_Chunk* MixerBackend::chunk(const std::string& file) {
    const std::string path = soundPath(file);
    if (path.empty()) {
        log("AudioEngine: cannot find sound file %s", file.c_str());
        return nullptr;
    }
    auto found = chunks_.find(path);
    if (found != chunks_.end())
        return found->second.get();
    ChunkPtr loaded(Mix_LoadWAV(path.c_str()));
    if (!loaded) {
        log("AudioEngine: cannot load sound %s: %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    return chunks_.emplace(path, std::move(loaded)).first->second.get();
}

bool MixerBackend::load(const std::string& file) {
    return chunk(file) != nullptr;
}

unsigned MixerBackend::play(const std::string& file, bool loop, float volume, float pan, unsigned id) {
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
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, and the centre
    // leaves both at 255.
    const float p = std::clamp(pan, -1.f, 1.f);
    Mix_SetPanning(channel, Uint8(255 * std::min(1.f, 1.f - p)), Uint8(255 * std::min(1.f, 1.f + p)));
    if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) {
        log("AudioEngine: cannot play %s: %s", file.c_str(), Mix_GetError());
        return 0;
    }
    channelIds_[size_t(channel)] = id;
    return id;
}

void MixerBackend::stop(unsigned id) {
    // 0 marks a channel without a sound, so it would match every unused slot.
    if (id == 0)
        return;
    for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
        if (channelIds_[channel] == id) {
            // A sound that ended by itself leaves its id behind; then only the slot is cleared.
            if (Mix_Playing(int(channel)))
                Mix_HaltChannel(int(channel));
            channelIds_[channel] = 0;
        }
    }
}

void MixerBackend::pauseAll() {
    Mix_Pause(-1);
}

void MixerBackend::resumeAll() {
    Mix_Resume(-1);
}

void MixerBackend::stopAll() {
    Mix_HaltChannel(-1);
}

void MixerBackend::unload(const std::string& file) {
    const std::string path = soundPath(file);
    auto found = chunks_.find(path);
    if (found == chunks_.end())
        return;
    // Several channels may share this chunk, and all must let go before erase() frees its samples.
    for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
        if (Mix_GetChunk(int(channel)) == found->second.get())
            Mix_HaltChannel(int(channel));
    }
    chunks_.erase(found);
}

void MixerBackend::playMusic(const std::string& file, bool loop) {
    const std::string path = soundPath(file);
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
    // Music counts plays, so 1 is once, whereas the 0 passed to Mix_PlayChannel counts repeats.
    if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0) {
        log("AudioEngine: cannot play music %s: %s", file.c_str(), Mix_GetError());
    }
}

void MixerBackend::stopMusic(bool release) {
    Mix_HaltMusic();
    if (release) {
        music_.reset();
        musicPath_.clear();
    }
}

void MixerBackend::pauseMusic() {
    Mix_PauseMusic();
}

void MixerBackend::resumeMusic() {
    Mix_ResumeMusic();
}

bool MixerBackend::isMusicPlaying() const {
    // Paused music still counts as playing for Mix_PlayingMusic, hence the second test.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

// Paused channels count as busy and are not reused. When all are busy the pool doubles, 32 to 64,
// 128 and 256, and the old size is the first new channel's index; at 256 the answer is -1.
int MixerBackend::freeChannel() {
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

}  // namespace engine

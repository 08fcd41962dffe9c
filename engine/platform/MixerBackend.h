// MixerBackend: AudioEngine's sound output through SDL2_mixer. It opens the audio device on demand, keeps
// the loaded sounds by path and the id of the sound each channel plays. Failures are a log line and a
// neutral result (id 0, nothing played), as AudioEngine promises its callers.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The full path of a sound or music file; empty when it is not there.
std::string soundPath(const std::string& file);

class MixerBackend {
public:
    MixerBackend() = default;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;
    ~MixerBackend() { close(); }

    // Opens the device and the mixer; false and a log line when there is no device.
    bool open();
    bool isOpen() const { return open_; }
    // Stops everything, frees every sound and closes the device.
    void close();

    // Loads a sound into the cache; false when it is missing or unreadable.
    bool load(const std::string& file);
    // The new sound's id, or 0 when nothing plays. Volume 0..1, pan -1 (left) to 1 (right).
    unsigned play(const std::string& file, bool loop, float volume, float pan, unsigned id);
    void stop(unsigned id);
    void pauseAll();
    void resumeAll();
    void stopAll();
    // Stops what plays it, then frees it.
    void unload(const std::string& file);

    void playMusic(const std::string& file, bool loop);
    void stopMusic(bool release);
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

    Mix_Chunk* chunk(const std::string& file);
    int freeChannel();

    bool open_ = false;
    std::map<std::string, ChunkPtr> chunks_;  // by resolved path
    std::vector<unsigned> channelIds_;        // the sound id each channel last started
    MusicPtr music_;
    std::string musicPath_;
};

}  // namespace engine

// SpriteFrameCache: the named frames of every atlas loaded (PNG + plist), looked up by frame name.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/RefPtr.h"
#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads the plist's frames; its texture is the file the plist names, in the plist's folder. A missing
    // or bad plist is a log line and no frames. A frame that is not finite numbers, has no area or reaches
    // outside its texture is dropped with one line, so nothing bad reaches a draw. Loading the same plist
    // again changes nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    // Adds (or replaces) one frame under a name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null and the log line "SpriteFrameCache: frame not found: <name>" when missing.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    // Removes exactly the frames that this plist added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();
    size_t getFrameCount() const { return frames_.size(); }

    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Full plist path -> the frames it added, by name; a name another plist has since taken is not its own.
    std::unordered_map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>> byPlist_;
};

}  // namespace engine

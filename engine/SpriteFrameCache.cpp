#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/internal/Plist.h"

namespace engine {

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string textureFileOf(const PlistValue& root) {
    const PlistValue* metadata = root.find("metadata");
    if (!metadata)
        return {};
    for (const char* key : {"realTextureFileName", "textureFileName"}) {
        if (const PlistValue* name = metadata->find(key); name && !name->asString().empty()) {
            return name->asString();
        }
    }
    return {};
}

// One frame's dict; false when a field it needs is missing or malformed.
bool readFrame(const PlistValue& dict, Rect& rect, bool& rotated, Vec2& offset, Size& sourceSize) {
    const PlistValue* frame = dict.find("frame");
    if (!frame || !parsePlistRect(frame->asString(), rect))
        return false;
    const PlistValue* rotatedValue = dict.find("rotated");
    rotated = rotatedValue && rotatedValue->asBool();
    offset = {};
    if (const PlistValue* o = dict.find("offset"); o && !parsePlistPoint(o->asString(), offset))
        return false;
    sourceSize = rect.size;
    if (const PlistValue* s = dict.find("sourceSize"); s && !parsePlistSize(s->asString(), sourceSize)) {
        return false;
    }
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeAll();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: plist not found: %s", plist.c_str());
        return;
    }
    if (byPlist_.count(fullPath))
        return;
    const PlistValue root = loadPlistFile(fullPath);
    const PlistValue* frames = root.find("frames");
    const std::string textureFile = textureFileOf(root);
    if (!frames || !frames->isDict() || textureFile.empty()) {
        log("SpriteFrameCache: not an atlas plist: %s", fullPath.c_str());
        return;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(folderOf(fullPath) + textureFile);
    if (!texture) {
        log("SpriteFrameCache: no texture %s for %s", textureFile.c_str(), fullPath.c_str());
        return;
    }
    auto& added = byPlist_[fullPath];
    for (const auto& [name, dict] : frames->dict) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size sourceSize;
        if (!readFrame(dict, rect, rotated, offset, sourceSize)) {
            log("SpriteFrameCache: bad frame %s in %s", name.c_str(), fullPath.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, sourceSize);
        if (!frame)
            continue;
        addSpriteFrame(frame, name);
        added.emplace_back(name, frame);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    frame->retain();
    frame->setName(name);
    auto [it, inserted] = frames_.emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: frame not found: %s", name.c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto entry = byPlist_.find(plist);
    if (entry == byPlist_.end())
        entry = byPlist_.find(FileUtils::getInstance()->fullPathForFilename(plist));
    if (entry == byPlist_.end())
        return;
    for (const auto& [name, frame] : entry->second) {
        auto it = frames_.find(name);
        if (it != frames_.end() && it->second == frame)
            removeSpriteFrameByName(name);
    }
    byPlist_.erase(entry);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end())
        return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeAll() {
    for (auto& [name, frame] : frames_)
        frame->release();
    frames_.clear();
    byPlist_.clear();
}

}  // namespace engine

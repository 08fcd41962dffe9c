/*
 * Loads atlas plists and hands out their frames by name. Loading resolves the path, reads the
 * plist, gets the texture from the plist's folder and passes each entry through readFrame; entries
 * that fail are logged and left out. Two maps share the result: frames_ answers lookups by name,
 * while byPlist_ records under the full path what each file added. That record makes a repeated
 * load return early and lets a removal tell the file's own frames from later ones of the same
 * name.
 */
#include "engine/SpriteFrameCache.h"

#include <cstdio>
#include <string>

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
    // Keeps the slash, so "ui/icons.plist" gives "ui/" and a bare file name gives an empty string;
    // either can be put straight before the texture's name.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string textureFileOf(const PlistValue& root) {
    const PlistValue* metadata = root.find("metadata");
    if (!metadata)
        return {};
    // The order matters: the first key with a non-empty value wins, and an empty one counts as
    // absent.
    for (const char* key : {"realTextureFileName", "textureFileName"}) {
        if (const PlistValue* name = metadata->find(key); name && !name->asString().empty()) {
            return name->asString();
        }
    }
    return {};
}

std::string describe(const Rect& r) {
    char text[128];
    std::snprintf(text, sizeof text, "{{%g,%g},{%g,%g}}", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    return text;
}

// One frame's dict, checked against its texture so that nothing bad reaches a draw. Empty when the frame
// is sound, otherwise what is wrong with it.
std::string readFrame(const PlistValue& dict, const Texture2D& texture, Rect& rect, bool& rotated,
                      Vec2& offset, Size& sourceSize) {
    const PlistValue* frame = dict.find("frame");
    if (!frame || !parsePlistRect(frame->asString(), rect))
        return "not {{x,y},{w,h}}";
    const PlistValue* rotatedValue = dict.find("rotated");
    rotated = rotatedValue && rotatedValue->asBool();
    offset = {};
    if (const PlistValue* o = dict.find("offset"); o && !parsePlistPoint(o->asString(), offset))
        return "offset is not {x,y}";
    // Without a "sourceSize" the frame counts as untrimmed. A size of zero passes the check below,
    // and SpriteFrame::init then uses the rectangle's size.
    sourceSize = rect.size;
    if (const PlistValue* s = dict.find("sourceSize")) {
        if (!parsePlistSize(s->asString(), sourceSize))
            return "source size is not {w,h}";
        if (sourceSize.width < 0 || sourceSize.height < 0) {
            char text[96];
            std::snprintf(text, sizeof text, "source size {%g,%g} is negative", sourceSize.width,
                          sourceSize.height);
            return text;
        }
    }
    // Written as a negated test so that a NaN size is refused too, since comparisons with NaN are
    // false.
    if (!(rect.size.width > 0 && rect.size.height > 0))
        return describe(rect) + " has no area";
    // A rotated frame lies turned in the texture: its width runs down.
    const double across = rotated ? rect.size.height : rect.size.width;
    // For a rotated 30x50 frame at x = 60 in a texture 100 wide, the right edge is 60 + 50 = 110,
    // so it is refused, although its unrotated width would fit.
    const double down = rotated ? rect.size.width : rect.size.height;
    const int textureWide = texture.getPixelsWide();
    const int textureHigh = texture.getPixelsHigh();
    if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + across > textureWide ||
        rect.origin.y + down > textureHigh) {
        return describe(rect) + " is outside its " + std::to_string(textureWide) + "x" +
               std::to_string(textureHigh) + " texture";
    }
    return {};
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
    // A loaded plist is not read again until removeSpriteFramesFromFile or removeAll drops its
    // record.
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
    // The record is made only once the plist and texture have loaded, so a failed load can be
    // tried again. From here on the file counts as loaded, even if some frames are skipped.
    auto& added = byPlist_[fullPath];
    for (const auto& [name, dict] : frames->dict) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size sourceSize;
        if (const std::string why = readFrame(dict, *texture, rect, rotated, offset, sourceSize);
            !why.empty()) {
            log("SpriteFrameCache: bad frame %s in %s: %s", name.c_str(), fullPath.c_str(), why.c_str());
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
    frame->setName(name);
    // A later frame replaces an earlier one of the same name. A frame added under two names is
    // found by both, but getName() gives the last.
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: frame not found: %s", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // The path is tried as given, which matches a full path directly, and is resolved only if that
    // fails.
    auto entry = byPlist_.find(plist);
    if (entry == byPlist_.end())
        entry = byPlist_.find(FileUtils::getInstance()->fullPathForFilename(plist));
    if (entry == byPlist_.end())
        return;
    for (const auto& [name, frame] : entry->second) {
        auto it = frames_.find(name);
        // If another plist has since put its own frame under this name, the entry differs from the
        // recorded one and stays.
        if (it != frames_.end() && it->second == frame)
            removeSpriteFrameByName(name);
    }
    byPlist_.erase(entry);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end())
        return;
    // The record in byPlist_ is left alone: removeSpriteFramesFromFile is walking it when it calls
    // this, and it looks each name up again, so names already gone do no harm.
    frames_.erase(it);
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    byPlist_.clear();
}

}  // namespace engine

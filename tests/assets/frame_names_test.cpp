// Every picture name the game's code asks for is in one of the atlases (or is an atlas texture itself), so a
// renamed or forgotten frame fails here instead of showing nothing on some screen.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/Paths.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> atlasFrames() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(testing_support::resourceDir() + "/images")) {
        if (entry.path().extension() != ".plist")
            continue;
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(entry.path().c_str()) != tinyxml2::XML_SUCCESS)
            continue;
        const tinyxml2::XMLElement* dict = doc.FirstChildElement("plist")->FirstChildElement("dict");
        for (const tinyxml2::XMLElement* key = dict ? dict->FirstChildElement("key") : nullptr; key;
             key = key->NextSiblingElement("key")) {
            if (std::string(key->GetText() ? key->GetText() : "") != "frames")
                continue;
            const tinyxml2::XMLElement* frames = key->NextSiblingElement("dict");
            for (const tinyxml2::XMLElement* k = frames ? frames->FirstChildElement("key") : nullptr; k;
                 k = k->NextSiblingElement("key")) {
                names.insert(k->GetText() ? k->GetText() : "");
            }
        }
    }
    return names;
}

// Picture names written in the game's sources, with the file that names them.
std::set<std::pair<std::string, std::string>> namesInCode() {
    const std::regex literal("\"([a-z0-9_%]+\\.png)\"");
    std::set<std::pair<std::string, std::string>> found;
    for (const auto& entry : fs::recursive_directory_iterator(testing_support::sourceDir() + "/Classes")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
            found.emplace((*it)[1].str(), entry.path().filename().string());
        }
    }
    return found;
}

// The values the code formats into its patterns: stage and frame numbers, and the two languages; a pattern
// may hold both ("select_btn_text_%d_%s.png").
std::set<std::string> expansions(const std::string& pattern) {
    const size_t d = pattern.find("%d");
    const size_t s = pattern.find("%s");
    if (d == std::string::npos && s == std::string::npos)
        return {pattern};
    std::set<std::string> names;
    if (d != std::string::npos && (s == std::string::npos || d < s)) {
        for (int i = 1; i <= 10; ++i) {
            for (const std::string& n :
                 expansions(pattern.substr(0, d) + std::to_string(i) + pattern.substr(d + 2)))
                names.insert(n);
        }
    } else {
        for (const char* v : {"jp", "en"}) {
            for (const std::string& n : expansions(pattern.substr(0, s) + v + pattern.substr(s + 2)))
                names.insert(n);
        }
    }
    return names;
}

TEST(FrameNames, EveryPictureTheCodeNamesExists) {
    const std::set<std::string> frames = atlasFrames();
    ASSERT_FALSE(frames.empty()) << "no atlas found under " << testing_support::resourceDir();
    const auto names = namesInCode();
    ASSERT_FALSE(names.empty()) << "no picture names found in the sources";
    for (const auto& [name, file] : names) {
        if (name.find('%') == std::string::npos) {
            const bool isTexture = fs::exists(testing_support::resourceDir() + "/images/" + name);
            EXPECT_TRUE(frames.count(name) || isTexture) << name << " (named in " << file << ")";
            continue;
        }
        // A pattern must name at least one frame; the numbered families are checked whole below.
        bool any = false;
        for (const std::string& n : expansions(name))
            any = any || frames.count(n) != 0;
        EXPECT_TRUE(any) << name << " (named in " << file << ") matches no frame";
    }
}

TEST(FrameNames, NumberedAndLanguageFamiliesAreComplete) {
    const std::set<std::string> frames = atlasFrames();
    const struct {
        const char* pattern;
        int first, last;
    } families[] = {{"select_btn_text_%d_jp.png", 1, 10},
                    {"select_btn_text_%d_en.png", 1, 10},
                    {"tutorial_finger_%d.png", 1, 2}};
    for (const auto& f : families) {
        for (int i = f.first; i <= f.last; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, f.pattern, i);
            EXPECT_TRUE(frames.count(name)) << name;
        }
    }
    for (const char* language : {"jp", "en"}) {
        EXPECT_TRUE(frames.count(std::string("main_taptostart_") + language + ".png")) << language;
    }
}

// Every language pattern the code names has both of its frames, so neither language shows a blank.
TEST(FrameNames, EveryLanguagePatternHasBothFrames) {
    const std::set<std::string> frames = atlasFrames();
    int patterns = 0;
    for (const auto& [name, file] : namesInCode()) {
        if (name.find("%s") == std::string::npos)
            continue;
        ++patterns;
        for (const std::string& n : expansions(name))
            EXPECT_TRUE(frames.count(n)) << n << " (from " << name << " in " << file << ")";
    }
    EXPECT_GT(patterns, 0);
}

}  // namespace

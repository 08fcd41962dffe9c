/*
 * Reads the saved records in one pass, checking each entry and keeping the int values by key, then
 * compares the sum of the per-stage counts with the stored total. The first problem ends the check
 * and becomes the verdict's text.
 */
#include "soak/RecordsCheck.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <map>
#include <string_view>

namespace soak {

namespace {

bool parsesAs(std::string_view type, std::string_view text) {
    if (type == "string")
        return true;
    if (type == "bool")
        return text == "true" || text == "false";
    if (type == "int") {
        long long v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be used up: "12x" stops at the x and is refused, as are an empty
        // text and a number too large for long long.
        return ec == std::errc() && end == text.data() + text.size();
    }
    if (type == "float")
        return !text.empty();
    return false;
}

}  // namespace

RecordsVerdict checkRecords(const std::string& path, int stageCount) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
        return {false, path + " does not parse: " + std::string(doc.ErrorStr())};
    const tinyxml2::XMLElement* root = doc.FirstChildElement("userDefault");
    if (!root)
        return {false, path + " has no userDefault element"};
    std::map<std::string, long long> ints;
    int entries = 0;
    for (const auto* e = root->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        const char* type = e->Attribute("type");
        // GetText() gives null for an empty element; as "" it passes for a string and fails for an
        // int.
        const char* text = e->GetText() ? e->GetText() : "";
        if (!key || !type || !parsesAs(type, text))
            return {false, std::string("bad entry ") + (key ? key : "(no key)")};
        // stoll cannot throw here, since parsesAs() has already read the same text as a long long.
        // A repeated key keeps its last value.
        if (std::strcmp(type, "int") == 0)
            ints[key] = std::stoll(text);
        ++entries;
    }
    long long sum = 0;
    std::string perStage;
    for (int stage = 1; stage <= stageCount; ++stage) {
        // A stage without an entry counts as 0, because operator[] creates the missing value.
        const long long plays = ints["Quillora_PlayCount_" + std::to_string(stage)];
        sum += plays;
        perStage += " " + std::to_string(stage) + ":" + std::to_string(plays);
    }
    const long long total = ints["Quillora_TotalPlayCount"];
    if (sum != total) {
        return {false, "the stages' play counts add up to " + std::to_string(sum) + " but the total is " +
                           std::to_string(total)};
    }
    return {true, std::to_string(entries) + " entries, " + std::to_string(total) + " plays (by stage" +
                      perStage + ")"};
}

}  // namespace soak

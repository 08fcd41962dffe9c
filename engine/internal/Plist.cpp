/*
 * Reads an XML property list into a tree of PlistValue, and turns the brace strings found in such
 * lists into points, sizes and rectangles. Loading from a file or from text ends in readDocument,
 * which starts readValue at the first element inside "plist"; readValue and readDict then call
 * each other down the nested containers. The tree holds its own copies of the text, so it outlives
 * the tinyxml2 document it came from. The geometry functions are separate from the tree and all
 * rest on parsePair.
 */
#include "engine/internal/Plist.h"

#include <tinyxml2.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {

PlistValue readValue(const tinyxml2::XMLElement* element);

// Pairs a key element with whichever element follows it. A repeated key is stored twice, and find
// then gives the first.
PlistValue readDict(const tinyxml2::XMLElement* element) {
    PlistValue value;
    value.type = PlistValue::Type::Dict;
    for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "key") != 0)
            continue;
        const char* key = child->GetText();
        const auto* valueElement = child->NextSiblingElement();
        // A last key with nothing after it is dropped.
        if (!valueElement)
            break;
        value.dict.emplace_back(key ? key : "", readValue(valueElement));
        // Resumes after the value, so the value is not itself considered as a key.
        child = valueElement;
    }
    return value;
}

// An element name not handled below gives a None value. Inside an array it still takes a slot, so
// the later items keep their indexes.
PlistValue readValue(const tinyxml2::XMLElement* element) {
    PlistValue value;
    const char* name = element->Name();
    const char* text = element->GetText();
    if (std::strcmp(name, "dict") == 0)
        return readDict(element);
    if (std::strcmp(name, "array") == 0) {
        value.type = PlistValue::Type::Array;
        for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            value.array.push_back(readValue(child));
        }
    } else if (std::strcmp(name, "string") == 0) {
        value.type = PlistValue::Type::String;
        value.string = text ? text : "";
    } else if (std::strcmp(name, "integer") == 0) {
        value.type = PlistValue::Type::Integer;
        // Takes the leading digits and ignores the rest, so "12px" gives 12; a number out of range
        // stops at the limit of long long.
        value.integer = text ? std::strtoll(text, nullptr, 10) : 0;
    } else if (std::strcmp(name, "real") == 0) {
        value.type = PlistValue::Type::Real;
        value.real = text ? std::strtod(text, nullptr) : 0.0;
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        value.type = PlistValue::Type::Bool;
        value.boolean = name[0] == 't';
    }
    return value;
}

PlistValue readDocument(tinyxml2::XMLDocument& doc, const char* what) {
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    if (!root || !root->FirstChildElement()) {
        log("Plist: no plist in %s", what);
        return {};
    }
    return readValue(root->FirstChildElement());
}

// Splits "{a,b}" into two finite numbers; `text` must be exactly that. strtof would take "nan" and "inf",
// which no atlas or body file means.
bool parsePair(std::string_view text, float& a, float& b) {
    // The cast matters: isspace is undefined for a negative char.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    // Five characters is the shortest pair, as in "{0,0}".
    if (text.size() < 5 || text.front() != '{' || text.back() != '}')
        return false;
    // strtof needs a terminating null, which a string_view does not promise. For "{1.5,-2}" the
    // copy is "1.5,-2": the first read stops at the comma, the second at the terminator.
    const std::string inner(text.substr(1, text.size() - 2));
    const char* s = inner.c_str();
    char* end = nullptr;
    a = std::strtof(s, &end);
    if (end == s)
        return false;
    while (*end == ' ')
        ++end;
    if (*end != ',')
        return false;
    s = end + 1;
    b = std::strtof(s, &end);
    if (end == s)
        return false;
    while (*end == ' ')
        ++end;
    // Text left over fails, so "{1,2,3}" is refused, as is a number too big for a float, which
    // strtof gives as infinity.
    return *end == '\0' && std::isfinite(a) && std::isfinite(b);
}

}  // namespace

// A linear search in file order. The pointer leads into this value's own dict, so it lasts only
// while that dict is unchanged.
const PlistValue* PlistValue::find(std::string_view key) const {
    for (const auto& [k, v] : dict) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

const std::string& PlistValue::asString() const {
    // Static, so the reference returned for a value of another type stays valid.
    static const std::string empty;
    return type == Type::String ? string : empty;
}

double PlistValue::asNumber(double fallback) const {
    if (type == Type::Integer)
        return double(integer);
    if (type == Type::Real)
        return real;
    return fallback;
}

bool PlistValue::asBool(bool fallback) const {
    return type == Type::Bool ? boolean : fallback;
}

PlistValue loadPlistFile(const std::string& path) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        log("Plist: cannot read %s: %s", path.c_str(), doc.ErrorStr());
        return {};
    }
    return readDocument(doc, path.c_str());
}

PlistValue parsePlist(std::string_view xml) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("Plist: bad XML: %s", doc.ErrorStr());
        return {};
    }
    return readDocument(doc, "text");
}

bool parsePlistPoint(std::string_view text, Vec2& out) {
    float x = 0, y = 0;
    if (!parsePair(text, x, y))
        return false;
    out = {x, y};
    return true;
}

bool parsePlistSize(std::string_view text, Size& out) {
    float w = 0, h = 0;
    if (!parsePair(text, w, h))
        return false;
    out = {w, h};
    return true;
}

bool parsePlistRect(std::string_view text, Rect& out) {
    // "{{x,y},{w,h}}": the outer braces hold two pairs split at the "},{" between them.
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        return false;
    // For "{{1,2},{3,4}}" this is "{1,2},{3,4}" and the split is at 4: the first pair keeps its
    // closing brace (split + 1), the second starts past the comma (split + 2).
    const std::string_view inner = text.substr(1, text.size() - 2);
    const size_t split = inner.find("},");
    if (split == std::string_view::npos)
        return false;
    Vec2 origin;
    Size size;
    if (!parsePlistPoint(inner.substr(0, split + 1), origin))
        return false;
    std::string_view rest = inner.substr(split + 2);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (!parsePlistSize(rest, size))
        return false;
    // Written only once both halves have parsed, so a failure leaves `out` as it was.
    out = {origin, size};
    return true;
}

}  // namespace engine

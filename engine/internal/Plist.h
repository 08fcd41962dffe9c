// A small reader for XML property lists (the atlas and body-shape files): a plain tree of values, plus the
// "{x,y}" and "{{x,y},{w,h}}" strings those files use for points, sizes and rectangles.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Types.h"

namespace engine {

struct PlistValue {
    enum class Type { None, Dict, Array, String, Integer, Real, Bool };

    Type type = Type::None;
    std::string string;
    long long integer = 0;
    double real = 0.0;
    bool boolean = false;
    std::vector<PlistValue> array;
    std::vector<std::pair<std::string, PlistValue>> dict;  // in file order

    bool isDict() const { return type == Type::Dict; }
    bool isArray() const { return type == Type::Array; }
    // The value under `key` of a dict; null when absent or this is not a dict.
    const PlistValue* find(std::string_view key) const;
    // Lenient reads with a fallback: numbers from integer or real, text only from strings.
    const std::string& asString() const;
    double asNumber(double fallback = 0.0) const;
    bool asBool(bool fallback = false) const;
};

// The root value of the file; a None value and a log line when it is missing or not a plist.
PlistValue loadPlistFile(const std::string& path);
PlistValue parsePlist(std::string_view xml);

// "{1.5,-2}" -> (1.5, -2). False (and `out` untouched) when malformed.
bool parsePlistPoint(std::string_view text, Vec2& out);
bool parsePlistSize(std::string_view text, Size& out);
// "{{x,y},{w,h}}".
bool parsePlistRect(std::string_view text, Rect& out);

}  // namespace engine

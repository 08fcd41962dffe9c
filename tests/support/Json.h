// A small JSON reader for tests that check what the program writes (scene dumps). Not for production use:
// it keeps every value in memory and reports the first syntax error only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool asBool() const { return boolean_; }
    double asNumber() const { return number_; }
    const std::string& asString() const { return string_; }
    const std::vector<JsonValue>& asArray() const { return array_; }
    const std::map<std::string, JsonValue>& asObject() const { return object_; }
    size_t size() const { return type_ == Type::Array ? array_.size() : object_.size(); }

    bool has(const std::string& key) const { return object_.count(key) != 0; }
    // A null value when the key or index is missing, so lookups chain.
    const JsonValue& operator[](const std::string& key) const;
    const JsonValue& operator[](size_t index) const;
    // Keys in the order they were written.
    const std::vector<std::string>& keys() const { return keys_; }

    static JsonValue null() { return JsonValue(); }

private:
    friend class JsonParser;
    Type type_ = Type::Null;
    bool boolean_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<JsonValue> array_;
    std::map<std::string, JsonValue> object_;
    std::vector<std::string> keys_;
};

// The document, or nothing with `error` set ("offset 12: expected ':'").
std::optional<JsonValue> parseJson(const std::string& text, std::string* error = nullptr);
std::optional<JsonValue> readJsonFile(const std::string& path, std::string* error = nullptr);

}  // namespace testing_support

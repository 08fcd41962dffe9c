/*
 * Turns JSON text into a tree of JsonValue nodes and looks values up in it. readJsonFile loads a
 * file and hands its text to parseJson, which runs one JsonParser over it. The parser is recursive
 * descent: parseValue looks at the next character and hands over to the matching method, and
 * arrays and objects call parseValue again for what they hold. All the methods share one read
 * position that only moves forwards and one error text. A false return travels straight up to
 * parseJson, which drops the half-built tree.
 */
#include "tests/support/Json.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

const JsonValue& JsonValue::operator[](const std::string& key) const {
    // One shared null value with static lifetime, so the returned reference stays valid. It has no
    // keys or items itself, so a further lookup on it lands here again. Values that are not
    // objects have an empty map and take the same path.
    static const JsonValue missing;
    const auto it = object_.find(key);
    return it == object_.end() ? missing : it->second;
}

const JsonValue& JsonValue::operator[](size_t index) const {
    static const JsonValue missing;
    return index < array_.size() ? array_[index] : missing;
}

// Reads one document and is then spent, as neither the position nor the error is ever reset. It
// fills the private fields of JsonValue directly, as its friend.
class JsonParser {
public:
    explicit JsonParser(const std::string& text) : text_(text) {}

    bool parseDocument(JsonValue& out) {
        if (!parseValue(out, 0))
            return false;
        // parseValue stops right after the value, so trailing blanks are skipped before the end is
        // checked. "1 \n" passes, while "1 2" fails at offset 2.
        skipSpace();
        if (pos_ != text_.size())
            return fail("text after the document");
        return true;
    }
    const std::string& error() const { return error_; }

private:
    // Bounds the recursion, and with it the stack. The outermost value has depth 0, so 201 nested
    // arrays are accepted and a value inside the innermost one is refused.
    static constexpr int kMaxDepth = 200;

    // Records where and why parsing stopped, and returns false so that callers can return the call
    // itself. Only the first message is kept. The offset is a byte count from 0, taken from the
    // current position, which may already be past the offending character.
    bool fail(const std::string& what) {
        if (error_.empty())
            error_ = "offset " + std::to_string(pos_) + ": " + what;
        return false;
    }
    void skipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }
    bool literal(const char* word) {
        const std::string w(word);
        // compare clips the range to what is left of the text, so a cut-off word such as "tru" at
        // the end is a mismatch and not a read past the end.
        if (text_.compare(pos_, w.size(), w) != 0)
            return fail("expected " + w);
        pos_ += w.size();
        return true;
    }

    // Skips leading blanks and picks the parser from one character, without consuming it. `out`
    // must be a fresh value, because strings, items and keys are appended to what it holds. On
    // failure it may be left partly filled.
    bool parseValue(JsonValue& out, int depth) {
        if (depth > kMaxDepth)
            return fail("nested too deep");
        skipSpace();
        if (pos_ >= text_.size())
            return fail("unexpected end");
        const char c = text_[pos_];
        if (c == '{')
            return parseObject(out, depth);
        if (c == '[')
            return parseArray(out, depth);
        if (c == '"') {
            out.type_ = JsonValue::Type::String;
            return parseString(out.string_);
        }
        if (c == 't' || c == 'f') {
            out.type_ = JsonValue::Type::Bool;
            out.boolean_ = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            out.type_ = JsonValue::Type::Null;
            return literal("null");
        }
        // Everything else is tried as a number, so a stray character, or the ']' after the comma
        // in "[1,]", is reported as "expected a value".
        return parseNumber(out);
    }

    // Walks over the number's grammar first and converts only the span it accepted. For "-1.5e2,"
    // the span is "-1.5e2", which gives -150, and the comma is left for the caller.
    bool parseNumber(JsonValue& out) {
        const size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-')
            ++pos_;
        // Consumes a run of digits and tells whether there was at least one, which is how "-",
        // "1." and "1e" are refused.
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                ++pos_;
            return pos_ > from;
        };
        if (!digits())
            return fail("expected a value");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits())
                return fail("expected digits after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (!digits())
                return fail("expected an exponent");
        }
        out.type_ = JsonValue::Type::Number;
        // The copy ends the text where the scan stopped. strtod on the full text could read on
        // into forms the scan does not take, such as hexadecimal.
        out.number_ = std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr);
        return true;
    }

    // Appends a code point as one to four UTF-8 bytes: the lead byte carries the length and the
    // top bits, each later byte six more bits. 0x20AC takes the three-byte branch and becomes E2
    // 82 AC.
    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(unsigned& out) {
        if (pos_ + 4 > text_.size())
            return fail("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            out <<= 4;
            if (h >= '0' && h <= '9') {
                out |= unsigned(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                out |= unsigned(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                out |= unsigned(h - 'A' + 10);
            } else {
                return fail("bad \\u escape");
            }
        }
        return true;
    }

    // Called with the position on the opening quote, for values and for object keys alike. It
    // returns with the position just past the closing quote.
    bool parseString(std::string& out) {
        ++pos_;  // the opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: bytes of 0x80 and above would be negative and
            // be refused, although they are ordinary parts of UTF-8 text.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and ends as "unterminated string".
            if (pos_ >= text_.size())
                break;
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp))
                        return false;
                    if (cp >= 0xD800 && cp < 0xDC00 && text_.compare(pos_, 2, "\\u") == 0) {
                        pos_ += 2;
                        unsigned low = 0;
                        if (!hex4(low))
                            return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }

    // Starts on the '['. The empty array is handled before the loop, so inside it a value must
    // follow the bracket and each comma.
    bool parseArray(JsonValue& out, int depth) {
        out.type_ = JsonValue::Type::Array;
        ++pos_;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!parseValue(item, depth + 1))
                return false;
            out.array_.push_back(std::move(item));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    // Works like parseArray, with a quoted key and a colon before each value. After a comma a key
    // must come, so "{\"a\":1,}" fails with "expected a key".
    bool parseObject(JsonValue& out, int depth) {
        out.type_ = JsonValue::Type::Object;
        ++pos_;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"')
                return fail("expected a key");
            std::string key;
            if (!parseString(key))
                return false;
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':')
                return fail("expected ':'");
            ++pos_;
            JsonValue value;
            if (!parseValue(value, depth + 1))
                return false;
            // Checked before either container changes, so keys_ and object_ hold the same names:
            // the map sorts them, the vector keeps the written order. The value has been read by
            // then, so {"a":1,"a":2} reports offset 12.
            if (out.object_.count(key))
                return fail("repeated key " + key);
            out.keys_.push_back(key);
            out.object_.emplace(key, std::move(value));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    // A reference, not a copy: the text must outlive the parser.
    const std::string& text_;
    size_t pos_ = 0;
    std::string error_;
};

std::optional<JsonValue> parseJson(const std::string& text, std::string* error) {
    JsonParser parser(text);
    JsonValue value;
    if (!parser.parseDocument(value)) {
        if (error)
            *error = parser.error();
        return std::nullopt;
    }
    return value;
}

std::optional<JsonValue> readJsonFile(const std::string& path, std::string* error) {
    // Binary mode keeps the bytes unchanged, so error offsets match the file. An empty file opens
    // normally and then fails in parseJson with "unexpected end".
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseJson(text.str(), error);
}

}  // namespace testing_support

/*
 * Turns a node tree into JSON by depth-first recursion and can write the text to a file. A single
 * string is handed down by reference and only appended to, so the order of the calls is the order
 * of the output. Text goes through jsonQuote and coordinates through jsonNumber, which keeps the
 * result parseable; fields that a node supplies itself go in as they stand.
 */
#include "engine/SceneDump.h"

#include <cxxabi.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

void appendVec(std::string& out, std::initializer_list<double> values) {
    out += '[';
    bool first = true;
    for (double v : values) {
        if (!first)
            out += ", ";
        first = false;
        out += jsonNumber(v);
    }
    out += ']';
}

// A node without children closes on its own line; otherwise the children go one level deeper and
// the closing bracket returns to this node's indent. Depth 2 is indented by four spaces.
void appendNode(std::string& out, const Node& node, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out += indent;
    out += "{\"class\": ";
    out += jsonQuote(nodeClassName(node));
    out += ", \"tag\": " + std::to_string(node.getTag());
    out += ", \"z\": " + std::to_string(node.getLocalZOrder());
    out += ", \"position\": ";
    appendVec(out, {node.getPosition().x, node.getPosition().y});
    const Size& size = node.getContentSize();
    // The content rectangle starts at (0, 0) in node space and is mapped to world space, unlike
    // "position", which is the node's own value.
    const Rect box = node.getNodeToWorldTransform().applyToRect(Rect(0, 0, size.width, size.height));
    out += ", \"box\": ";
    appendVec(out, {box.origin.x, box.origin.y, box.size.width, box.size.height});
    out += ", \"visible\": ";
    out += node.isVisible() ? "true" : "false";
    out += ", \"opacity\": " + std::to_string(node.getOpacity());
    const Color3B& color = node.getColor();
    out += ", \"color\": [" + std::to_string(color.r) + ", " + std::to_string(color.g) + ", " +
           std::to_string(color.b) + "]";
    DumpFields extra;
    node.addDumpFields(extra);
    for (const auto& [key, value] : extra) {
        out += ", ";
        out += jsonQuote(key);
        out += ": ";
        // Only the key is quoted here, so addDumpFields must pass values already encoded as JSON.
        // An empty value would leave nothing after the colon, hence null.
        out += value.empty() ? "null" : value;
    }
    out += ", \"children\": [";
    const auto& children = node.getChildren();
    if (children.empty()) {
        out += "]}";
        return;
    }
    out += '\n';
    for (size_t i = 0; i < children.size(); ++i) {
        appendNode(out, *children[i], depth + 1);
        out += i + 1 < children.size() ? ",\n" : "\n";
    }
    out += indent;
    out += "]}";
}

}  // namespace

std::string nodeClassName(const Node& node) {
    // Through a reference to a class with virtual methods, typeid yields the most derived class,
    // not Node.
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it is released with free. If demangling fails,
    // the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    static constexpr std::string_view kEngine = "engine::";
    // After an erase the search resumes at the same position, so "engine::A<engine::B>" becomes
    // "A<B>".
    for (size_t at = name.find(kEngine); at != std::string::npos; at = name.find(kEngine, at)) {
        // Only a whole namespace name: "myengine::X" keeps its prefix.
        const bool wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(name[at - 1])) ||
                                            name[at - 1] == '_' || name[at - 1] == ':');
        if (wordStart) {
            name.erase(at, kEngine.size());
        } else {
            at += kEngine.size();
        }
    }
    return name;
}

std::string jsonQuote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
        // control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    // Float noise such as 159.99998 reads badly and differs between builds: keep thousandths.
    const double rounded = std::round(value * 1000.0) / 1000.0;
    // Also catches negative zero: -0.0004 rounds to -0, which would print as "-0".
    if (rounded == 0)
        return "0";
    char buffer[32];
    // %g drops trailing zeros: 12.3456 gives 12.346 and 160.0 gives 160.
    std::snprintf(buffer, sizeof buffer, "%.10g", rounded);
    return buffer;
}

std::string dumpScene(const Node& root) {
    std::string out;
    appendNode(out, root, 0);
    out += '\n';
    return out;
}

bool writeSceneDump(const Node& root, const std::string& path) {
    const std::string text = dumpScene(root);
    // The file is closed on each return path; unique_ptr does not call its deleter for null.
    // Binary mode keeps a newline one byte on Windows too.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        log("SceneDump: cannot write %s", path.c_str());
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) {
        log("SceneDump: short write to %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine

// The scene dump: a node tree as JSON, for black-box checks and for looking at a running game.
// Each node is {"class", "tag", "z", "position", "box", "visible", "opacity", "color", extra fields,
// "children"}.
// Public, unlike the engine's other readers and writers: the program writes it for --dump-scene, and any
// node class, the game's included, encodes its own fields (Node::addDumpFields) with jsonQuote/jsonNumber.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Node;

// The node's C++ class name, demangled, without the engine's namespace ("Sprite", "GameScene").
std::string nodeClassName(const Node& node);

// A JSON string literal of UTF-8 text, quotes included; control characters are escaped.
std::string jsonQuote(std::string_view text);
// A JSON number; NaN and infinities, which JSON cannot hold, become null.
std::string jsonNumber(double value);

// The whole tree under `root`, indented, one node's own fields on a line.
std::string dumpScene(const Node& root);
// Writes dumpScene(root) to a file; false and a log line when it cannot.
bool writeSceneDump(const Node& root, const std::string& path);

}  // namespace engine

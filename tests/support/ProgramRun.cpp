/*
 * Drives the built program from a test and reads back what it leaves behind. A test stores
 * starting records and queues touches, then runTo copies the records, writes the script, starts
 * the program and returns the parsed scene dump. The search functions walk that dump, while
 * record, lines and count read the other files of the latest run.
 */
#include "tests/support/ProgramRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/Process.h"

namespace testing_support {

namespace fs = std::filesystem;

std::string programPath() {
    return binaryDir() + "/app/quillora";
}

// The box is read as left, bottom or top, width and height: [10, 20, 40, 30] gives (30, 35).
Point centre(const JsonValue& node) {
    const JsonValue& box = node["box"];
    return {static_cast<float>(box[0].asNumber() + box[2].asNumber() / 2),
            static_cast<float>(box[1].asNumber() + box[3].asNumber() / 2)};
}

// Tests the node itself before its children. The result points into the dump, so the caller must
// keep the dump alive while using it.
const JsonValue* find(const JsonValue& node, const std::function<bool(const JsonValue&)>& match) {
    if (match(node))
        return &node;
    for (const JsonValue& child : node["children"].asArray()) {
        if (const JsonValue* found = find(child, match))
            return found;
    }
    return nullptr;
}

const JsonValue* findClass(const JsonValue& node, const std::string& cls) {
    return find(node, [&](const JsonValue& n) { return n["class"].asString() == cls; });
}

const JsonValue* findFrame(const JsonValue& root, const std::string& frame) {
    return find(root, [&](const JsonValue& n) { return n["frame"].asString() == frame; });
}

const JsonValue* childByTag(const JsonValue* node, int tag) {
    if (!node)
        return nullptr;
    for (const JsonValue& child : (*node)["children"].asArray()) {
        if (child["tag"].asNumber() == tag)
            return &child;
    }
    return nullptr;
}

// The frame may sit on the item itself or anywhere below it. With nested items the outermost one
// wins, as parents are tested first.
const JsonValue* findButton(const JsonValue& root, const std::string& frame) {
    return find(root, [&](const JsonValue& n) {
        return n["class"].asString().rfind("MenuItem", 0) == 0 && findFrame(n, frame) != nullptr;
    });
}

void ProgramRun::SetUp() {
    fs::create_directories(dataDir());
}

// Values are written as they stand, without XML escaping.
void ProgramRun::writeRecords(const std::vector<Record>& records) const {
    std::ofstream out(dataDir() + "/UserDefault.xml");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefault>\n";
    for (const Record& r : records)
        out << "    <entry key=\"Quillora_" << r.name << "\" type=\"" << r.type << "\">" << r.value
            << "</entry>\n";
    out << "</userDefault>\n";
}

// Reads the run's copy, not the starting records. The name becomes part of the regular expression,
// so special characters in it would act as a pattern.
std::string ProgramRun::record(const std::string& name) const {
    const std::string text = readTextFile(dir_.file("run") + "/UserDefault.xml");
    const std::regex entry("key=\"Quillora_" + name + "\" type=\"[a-z]+\">([^<]*)<");
    std::smatch m;
    return std::regex_search(text, m, entry) ? m[1].str() : std::string();
}

std::vector<std::string> ProgramRun::lines(const std::string& name) const {
    std::ifstream in(dir_.file(name));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

int ProgramRun::count(const std::string& name, const std::string& line) const {
    const std::vector<std::string> all = lines(name);
    return static_cast<int>(std::count(all.begin(), all.end(), line));
}

// Queues one script line, such as "12 down 0 160 240". Lines are written in the order of the
// calls.
void ProgramRun::touch(int frame, const char* phase, Point p) {
    std::ostringstream line;
    line << frame << ' ' << phase << " 0 " << p.x << ' ' << p.y;
    script_.push_back(line.str());
}

// Takes two frames: a tap at 5 goes down at 5 and up at 6.
void ProgramRun::tap(int frame, Point p) {
    touch(frame, "down", p);
    touch(frame + 1, "up", p);
}

JsonValue ProgramRun::runTo(int frames, const std::vector<std::string>& extra) {
    // The old copy goes first, because a recursive copy without an overwrite option fails on files
    // that already exist.
    fs::remove_all(dir_.file("run"));
    fs::copy(dataDir(), dir_.file("run"), fs::copy_options::recursive);
    {
        // The inner block closes the stream, so the script is fully on disk before the child
        // starts.
        std::ofstream out(dir_.file("input.txt"));
        for (const std::string& line : script_)
            out << line << '\n';
    }
    std::vector<std::string> args = {
        programPath(), "--headless",          "--frames",     std::to_string(frames),
        "--seed",      std::to_string(seed_), "--input",      dir_.file("input.txt"),
        "--data-dir",  dir_.file("run"),      "--log",        dir_.file("log.txt"),
        "--host-log",  dir_.file("host.txt"), "--dump-scene", dir_.file("scene.json")};
    // The game's own language unless a run asks for another (a later --language wins).
    args.insert(args.end(), {"--language", "ja"});
    args.insert(args.end(), extra.begin(), extra.end());
    const auto result = runProcess(args, {"SDL_AUDIODRIVER=dummy"});
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A failed
    // dump comes back as a null value that can still be searched.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string error;
    auto dump = readJsonFile(dir_.file("scene.json"), &error);
    EXPECT_TRUE(dump) << error;
    return dump ? *dump : JsonValue::null();
}

}  // namespace testing_support

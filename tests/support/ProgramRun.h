// Whole games of the built program, run headless as a child process and judged by what it writes: the
// starting records are copied fresh for every run, touches go into one script that only moves forwards, and
// the scene dump, the log and the host log are read back from a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/Json.h"
#include "tests/support/Paths.h"

namespace testing_support {

// The program the build made.
std::string programPath();

// A point on the screen, in design points.
struct Point {
    float x = 0.f;
    float y = 0.f;
};

// The centre of a dumped node's box.
Point centre(const JsonValue& node);

// Depth first, the first node of a dump that matches.
const JsonValue* find(const JsonValue& node, const std::function<bool(const JsonValue&)>& match);
const JsonValue* findClass(const JsonValue& node, const std::string& cls);
const JsonValue* findFrame(const JsonValue& root, const std::string& frame);
// The direct child under `tag`; null for a null node.
const JsonValue* childByTag(const JsonValue* node, int tag);
// A menu item showing the sprite frame.
const JsonValue* findButton(const JsonValue& root, const std::string& frame);

class ProgramRun : public ::testing::Test {
protected:
    explicit ProgramRun(int seed) : seed_(seed) {}

    void SetUp() override;

    std::string file(const std::string& name) const { return dir_.file(name); }
    // The records every run starts from.
    std::string dataDir() const { return dir_.file("data"); }

    struct Record {
        const char* name;
        const char* type;
        const char* value;
    };
    void writeRecords(const std::vector<Record>& records) const;
    // A record as the last run left it; empty when it was not stored.
    std::string record(const std::string& name) const;

    // The lines of a file the last run wrote ("log.txt", "host.txt"), and how often one of them stands there.
    std::vector<std::string> lines(const std::string& name) const;
    int count(const std::string& name, const std::string& line) const;

    void touch(int frame, const char* phase, Point p = {160.f, 240.f});
    void tap(int frame, Point p);

    // Runs the program from a fresh copy of the starting records to the end of `frames`, with `extra` flags
    // after the usual ones, and reads its scene dump.
    JsonValue runTo(int frames, const std::vector<std::string>& extra = {});

    std::vector<std::string> script_;
    bool touching_ = false;

private:
    TempDir dir_;
    int seed_;
};

}  // namespace testing_support

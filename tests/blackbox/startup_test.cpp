// Start-up as the built program does it: two headless runs on one data folder count two launches in the log
// and in the stored records.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/Paths.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Launches the program twice through one fixture and compares what it leaves behind with fixed
// expectations. StartupRun fixes the data and log paths, launch() runs the program on them,
// launchCountLines() filters the log after each run, and readRecords() parses the XML once both
// are done. The runs share state only through the fixture's directory, so their order matters: the
// second expects the count that the first one stored.
struct StoredEntry {
    std::string type;
    std::string value;
};

// The records file's entries by key.
std::map<std::string, StoredEntry> readRecords(const std::string& path) {
    const std::string text = testing_support::readTextFile(path);
    // Needs key, type and value in exactly this layout; an entry written otherwise is skipped, and
    // XML escapes stay undecoded.
    static const std::regex entry(R"re(<entry key="([^"]*)" type="([^"]*)">([^<]*)</entry>)re");
    std::map<std::string, StoredEntry> records;
    // A later entry replaces an earlier one with the same key, and text without a match gives an
    // empty map.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
        records[(*it)[1].str()] = StoredEntry{(*it)[2].str(), (*it)[3].str()};
    return records;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // A final newline adds no empty last line: "a\nb\n" gives "a" and "b", because start then
    // equals the size.
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

std::vector<std::string> launchCountLines(const std::string& logText) {
    std::vector<std::string> found;
    for (const std::string& line : lines(logText)) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (line.rfind("launch count : ", 0) == 0)
            found.push_back(line);
    }
    return found;
}

class StartupRun : public ::testing::Test {
protected:
    testing_support::TempDir dir;

    static std::string program() { return testing_support::programPath(); }

    std::string data() const { return dir.file("D"); }
    std::string log() const { return dir.file("L"); }

    testing_support::ProcessResult launch() const {
        return testing_support::runProcess(
            {program(), "--headless", "--frames", "5", "--data-dir", data(), "--log", log()},
            {"SDL_AUDIODRIVER=dummy"});
    }
};

TEST_F(StartupRun, EachLaunchIsCountedInTheLogAndTheRecords) {
    ASSERT_TRUE(fs::exists(program())) << program();
    const char* const expected[] = {"launch count : 1", "launch count : 2"};
    for (const char* line : expected) {
        SCOPED_TRACE(line);
        const auto result = launch();
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // Equality with a one-element list also demands that the second run's log no longer holds
        // the first run's line.
        EXPECT_EQ(launchCountLines(testing_support::readTextFile(log())), std::vector<std::string>{line});
    }

    const auto records = readRecords(data() + "/UserDefault.xml");
    // Stops the test here if the key is absent, since at() below would throw.
    ASSERT_EQ(records.count("Quillora_LaunchCount"), 1u)
        << testing_support::readTextFile(data() + "/UserDefault.xml");
    EXPECT_EQ(records.at("Quillora_LaunchCount").type, "int");
    EXPECT_EQ(records.at("Quillora_LaunchCount").value, "2");
    ASSERT_EQ(records.count("Quillora_InitialLaunch"), 1u);
    EXPECT_EQ(records.at("Quillora_InitialLaunch").type, "bool");
    EXPECT_EQ(records.at("Quillora_InitialLaunch").value, "true");
}

}  // namespace

// Runs a program as a child process, for tests that treat the built program as a black box.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;   // -1 when it could not be started or was killed
    std::string output;  // stdout and stderr together, in the order written
};

// `argv[0]` is the program's path. `extraEnv` entries ("NAME=value") are added to this process's environment
// (replacing a variable of the same name). A child still running after `limitSeconds` is killed: a hung
// program fails its test instead of hanging the suite.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
                         int limitSeconds = 120);

// Whether a file exists and is not empty.
bool fileHasContent(const std::string& path);
std::string readTextFile(const std::string& path);
// Writes the bytes as they are, replacing the file.
void writeTextFile(const std::string& path, const std::string& contents);

}  // namespace testing_support

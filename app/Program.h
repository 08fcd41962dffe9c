// The whole program: reads the command line, prepares the engine, runs the application headless or in a
// window, and gives the exit code (0 clean stop, 2 bad command line or input file, 1 anything else).
#pragma once

#include <string>
#include <vector>

namespace app {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// What the window and the page are titled.
constexpr const char* kGameName = "Quillora";

// `args` are the arguments after the program name.
int runProgram(const std::vector<std::string>& args);

}  // namespace app

// The debug log: printf-style lines, written to stderr and, when a file is set, to that file.
#pragma once

#include <string>

namespace engine {

// One line; a trailing newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A platform-log line, written as "TAG: text".
void platformLog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// An empty path writes to stderr only. Returns false when the file cannot be opened.
bool setLogFile(const std::string& path);
// stderr echo on or off (the tests keep it quiet).
void setLogToStderr(bool enabled);

}  // namespace engine

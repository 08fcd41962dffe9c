/*
 * Formats printf-style messages and writes each as one line to the sinks that are switched on.
 * Both log functions pass their arguments to one writer, which formats first and then takes the
 * sink's mutex, so lines from different threads do not mix. The settings functions take the same
 * mutex.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

namespace {

struct LogSink {
    std::mutex mutex;
    FILE* file = nullptr;
    bool toStderr = true;
};

LogSink& sink() {
    static LogSink s;
    return s;
}

void writeLine(const char* prefix, const char* format, va_list args) {
    char buffer[1024];
    va_list copy;
    // Formatting uses up a va_list, so the first pass works on a copy and leaves args for a
    // second.
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    std::string text;
    // A result of 1023 fits with its terminator; 1024 does not and is formatted again at full
    // size.
    if (n >= static_cast<int>(sizeof buffer)) {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    } else if (n >= 0) {
        text.assign(buffer, static_cast<size_t>(n));
    }
    LogSink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.toStderr)
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s%s\n", prefix, text.c_str());
        // Flushed after each line, so the file is current even if the program crashes.
        std::fflush(s.file);
    }
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine("", format, args);
    va_end(args);
}

void platformLog(const char* tag, const char* format, ...) {
    const std::string prefix = std::string(tag) + ": ";
    va_list args;
    va_start(args, format);
    writeLine(prefix.c_str(), format, args);
    va_end(args);
}

bool setLogFile(const std::string& path) {
    LogSink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    // Cleared at once, so the closed file is never written to.
    s.file = nullptr;
    if (path.empty())
        return true;
    s.file = std::fopen(path.c_str(), "w");
    return s.file != nullptr;
}

void setLogToStderr(bool enabled) {
    LogSink& s = sink();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = enabled;
}

}  // namespace engine

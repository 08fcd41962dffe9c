/*
 * Adds up load timings in one shared record that a mutex guards, so threads can report while
 * another reads or resets.
 */
#include "engine/LoadTimes.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

std::mutex g_mutex;
LoadTimes g_times;

}  // namespace

// Returns a copy made under the lock, so its totals belong together.
LoadTimes loadTimes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_times;
}

void resetLoadTimes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_times = LoadTimes();
}

void addDecodeTime(double seconds) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_times.decodeSeconds += seconds;
    // Decodes may overlap on several threads, so the sum can exceed the time that passed.
    g_times.longestDecodeSeconds = std::max(g_times.longestDecodeSeconds, seconds);
    ++g_times.decodes;
}

void addDecodeWaitTime(double seconds) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_times.waitSeconds += seconds;
}

void addUploadTime(double seconds) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_times.uploadSeconds += seconds;
    ++g_times.uploads;
}

}  // namespace engine

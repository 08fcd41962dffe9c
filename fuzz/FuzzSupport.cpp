/*
 * Fuzz inputs reach path-based loaders through one temporary folder, made on first use and
 * emptied, then removed, when statics are destroyed at normal exit.
 */
#include "fuzz/FuzzSupport.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace fuzz {

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        // A writable array, since mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/quillora-fuzz-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            path = made;
    }
    ~Scratch() {
        // Files go first because rmdir only removes an empty folder; path is still alive while
        // this body runs.
        clearScratch();
        rmdir(path.c_str());
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

}  // namespace

const std::string& scratchDir() {
    return scratch().path;
}

std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchDir() + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        // Size 0 skips the write but still leaves an empty file, replacing any earlier input of
        // that name.
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void clearScratch() {
    const std::string& dir = scratchDir();
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            unlink((dir + "/" + name).c_str());
    }
    closedir(d);
}

void quietLog() {
    // The static's initialiser runs once, so calling this for every input costs almost nothing.
    static const bool done = [] {
        engine::setLogToStderr(false);
        engine::setLogFile("");
        return true;
    }();
    (void)done;
}

}  // namespace fuzz

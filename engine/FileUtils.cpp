/*
 * Resolves names to paths, reads whole files under a byte limit and supplies the folder for
 * written data. Lookups go through findExisting, where an empty string means not found, and the
 * reading methods build on that, so a missing file and an empty one both give empty data. The
 * settings live in a single instance made on first use; reset destroys it, so a pointer from
 * getInstance must not be kept across that call.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Reads into any byte container, at most `maxBytes` + 1 bytes so that too long is seen without reading on.
template <class Bytes>
bool readLimited(const std::string& path, size_t maxBytes, Bytes* out, std::string* error) {
    out->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st;
    // Asks the open descriptor rather than the path, so the answer is about the very file that is
    // read below.
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        *error = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else if (S_ISDIR(st.st_mode)) {
        *error = "is a folder";
        ok = false;
    }
    const std::string tooLong = "is longer than " + std::to_string(maxBytes) + " bytes";
    // A regular file states its size, so a long one is refused before any reading. The loop still
    // counts, because a file can grow and pipes or devices give no usable size.
    if (ok && S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        *error = tooLong;
        ok = false;
    }
    char buffer[65536];
    while (ok) {
        // One byte past the limit is allowed in, to tell full from too long. With a limit of 10, a
        // file of 10 bytes leaves room for 1 and the next read returns 0, which is success; an
        // 11th byte makes it too long.
        const size_t room = maxBytes + 1 - out->size();
        const ssize_t n = ::read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply repeated.
            if (errno == EINTR)
                continue;
            *error = std::string("cannot be read (") + std::strerror(errno) + ")";
            ok = false;
            break;
        }
        out->insert(out->end(), buffer, buffer + n);
        if (out->size() > maxBytes) {
            *error = tooLong;
            ok = false;
        }
    }
    ::close(fd);
    // A failure part way through leaves no partial contents with the caller.
    if (!ok)
        out->clear();
    return ok;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Both "data" and "data/" joined with "a.png" give "data/a.png". An empty first part leaves the
// second as it is, hence relative to the working folder.
std::string join(const std::string& a, const std::string& b) {
    if (a.empty())
        return b;
    if (a.back() == '/')
        return a + b;
    return a + "/" + b;
}

// The error_code form does not throw; a path that cannot be examined counts as no file.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are not valid for this variable, so they are ignored.
    if (xdg && xdg[0] == '/')
        return join(xdg, "quillora");
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
        home = env;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    // With no home folder known, the data goes to a folder under the working folder.
    if (home.empty())
        return "quillora-data";
    return join(home, ".local/share/quillora");
}

// Returns the pointer by reference so that getInstance can fill it and reset can empty it, after
// which the next getInstance starts afresh.
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

}  // namespace

bool readFileLimited(const std::string& path, size_t maxBytes, std::string* out, std::string* error) {
    return readLimited(path, maxBytes, out, error);
}

FileUtils* FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new FileUtils());
    return slot.get();
}

void FileUtils::reset() {
    instanceSlot().reset();
}

void FileUtils::setResourceRoot(const std::string& path) {
    resourceRoot_ = path;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

// Logs nothing, so that isFileExist can probe quietly; fullPathForFilename adds the log line.
std::string FileUtils::findExisting(const std::string& name) const {
    if (name.empty())
        return {};
    if (isAbsolute(name))
        return isRegularFile(name) ? name : std::string();
    for (const std::string& searchPath : searchPaths_) {
        const std::string folder = isAbsolute(searchPath) ? searchPath : join(resourceRoot_, searchPath);
        std::string candidate = join(folder, name);
        if (isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = join(resourceRoot_, name);
    return isRegularFile(candidate) ? candidate : std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path = findExisting(name);
    if (path.empty())
        log("FileUtils: file not found: %s", name.c_str());
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !findExisting(name).empty();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return {};
    std::vector<uint8_t> data;
    std::string error;
    if (!readLimited(path, kMaxFileBytes, &data, &error)) {
        log("FileUtils: %s %s", path.c_str(), error.c_str());
        return {};
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    std::string dir = writablePath_.empty() ? defaultDataFolder() : writablePath_;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A folder that exists already is no error. is_directory may set `ec` itself, so the message
    // below covers a failure of either call.
    if (ec || !fs::is_directory(dir, ec)) {
        log("FileUtils: could not create the data folder %s (%s)", dir.c_str(),
            ec ? ec.message().c_str() : "not a folder");
        return {};
    }
    // `dir` cannot be empty here, as an empty writablePath_ was replaced by the default, so back()
    // is valid.
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = dir;
}

}  // namespace engine

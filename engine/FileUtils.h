// Finding and reading the game's files, and the folder where it may write its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Reads the whole of `path`, refusing a folder and anything longer than `maxBytes` (a device or a pipe that
// never ends is cut there, not read to the end of memory). False with the reason in `*error`:
// "is a folder", "is longer than N bytes" or "cannot be read (<system error>)".
bool readFileLimited(const std::string& path, size_t maxBytes, std::string* out, std::string* error);

class FileUtils {
public:
    // No game file comes near this; a larger one is refused rather than read.
    static constexpr size_t kMaxFileBytes = 256 * 1024 * 1024;

    static FileUtils* getInstance();
    // Back to a fresh state: no root, no search paths, the default data folder.
    static void reset();

    // Relative search paths and names are looked up under this folder; empty means the working folder.
    void setResourceRoot(const std::string& path);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    // Replaces the list; relative entries are under the resource root, absolute ones are kept as they are.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing file among: the name itself when absolute, root/searchPath/name for each search
    // path in order, root/name. Empty, with a log line, when there is none.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole contents; empty (and logged) when the file is missing, unreadable or larger than kMaxFileBytes.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // The data folder with a trailing '/', created on demand. Defaults to $XDG_DATA_HOME/quillora, else
    // ~/.local/share/quillora. Empty, with a log line, when it cannot be created.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

private:
    FileUtils() = default;
    std::string findExisting(const std::string& name) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine

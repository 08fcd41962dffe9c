// Where the tests find the source tree, the build tree and the game's resources, and a scratch folder.
#pragma once

#include <string>

namespace testing_support {

std::string sourceDir();
std::string binaryDir();
std::string resourceDir();

// A fresh empty folder under the system's temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace testing_support

// Runs saved inputs through a fuzz target without libFuzzer: every file named on the command line, or every
// file in the folders named. A crash or an abort fails the test; so does a folder that cannot be read.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool listFolder(const std::string& dir, std::vector<std::string>& files) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    std::vector<std::string> found;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name[0] != '.')
            found.push_back(dir + "/" + name);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!isFolder(arg)) {
            files.push_back(arg);
        } else if (!listFolder(arg, files)) {
            std::fprintf(stderr, "cannot read %s\n", arg.c_str());
            return 1;
        }
    }
    for (const std::string& file : files) {
        const std::string bytes = fuzz::readFile(file);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs ran clean\n", files.size());
    return 0;
}

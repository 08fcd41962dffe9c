// Where the program's assets are: a folder given by QUILLORA_RESOURCES, else the installed copy beside the
// program (<prefix>/bin/quillora finds <prefix>/share/quillora/Resources), else the build's own copy. So an
// installed program runs from any folder, and one in the build tree uses the tree's files.
#pragma once

#include <string>

namespace app {

// The installed layout, relative to the folder of the program ("../share/quillora/Resources").
inline constexpr const char* kInstalledResources = QUILLORA_INSTALLED_RESOURCES;

// `environment` is QUILLORA_RESOURCES (null or empty when unset), `programDir` the program's folder ("" when
// unknown), `buildCopy` the build's resource folder.
std::string chooseResourceRoot(const char* environment, const std::string& programDir,
                               const std::string& buildCopy);

// The choice for this process.
std::string resourceRoot();

}  // namespace app

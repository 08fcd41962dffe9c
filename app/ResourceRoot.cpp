/*
 * Finds the assets folder in two steps: resourceRoot gathers the candidates from the process, and
 * chooseResourceRoot picks among its arguments alone.
 */
#include "app/ResourceRoot.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

std::string chooseResourceRoot(const char* environment, const std::string& programDir,
                               const std::string& buildCopy) {
    if (environment && *environment)
        return environment;
    if (!programDir.empty()) {
        std::error_code error;
        const std::filesystem::path installed = std::filesystem::path(programDir) / kInstalledResources;
        // Looks for the images folder inside, so a folder without one is passed over; an error
        // counts as not found.
        if (std::filesystem::is_directory(installed / "images", error))
            return std::filesystem::weakly_canonical(installed, error).string();
    }
    return buildCopy;
}

std::string resourceRoot() {
    std::string programDir;
    // SDL reads /proc/self/exe: the real folder of the program, whatever the working folder or argv[0].
    if (char* base = SDL_GetBasePath()) {
        // Copied before SDL's buffer is freed. Without a base path the installed copy is not
        // considered.
        programDir = base;
        SDL_free(base);
    }
    return chooseResourceRoot(std::getenv("QUILLORA_RESOURCES"), programDir, QUILLORA_RESOURCE_DIR);
}

}  // namespace app

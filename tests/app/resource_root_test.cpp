// Where the program looks for its assets: QUILLORA_RESOURCES, else an installed copy beside the program, else
// the build's own.
#include "app/ResourceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/Paths.h"

namespace {

namespace fs = std::filesystem;

TEST(ResourceRoot, TheEnvironmentWinsThenTheInstalledCopyThenTheBuildsOwn) {
    testing_support::TempDir prefix;
    const std::string bin = prefix.file("bin");
    fs::create_directories(bin);
    const std::string build = "/build/Resources";

    EXPECT_EQ(app::chooseResourceRoot("/elsewhere", bin, build), "/elsewhere");
    EXPECT_EQ(app::chooseResourceRoot(nullptr, bin, build), build) << "nothing installed yet";
    EXPECT_EQ(app::chooseResourceRoot("", "", build), build) << "an empty variable counts as unset";

    // A folder without the atlases is no copy of the resources.
    fs::create_directories(prefix.file("share/quillora/Resources"));
    EXPECT_EQ(app::chooseResourceRoot(nullptr, bin, build), build);

    fs::create_directories(prefix.file("share/quillora/Resources/images"));
    const std::string installed = fs::weakly_canonical(prefix.file("share/quillora/Resources")).string();
    EXPECT_EQ(app::chooseResourceRoot(nullptr, bin, build), installed);
    EXPECT_EQ(app::chooseResourceRoot(nullptr, bin + "/", build), installed)
        << "SDL's base path ends in a slash";
    EXPECT_EQ(app::chooseResourceRoot("/elsewhere", bin, build), "/elsewhere");
}

}  // namespace

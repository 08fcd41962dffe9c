// `make install` into a scratch prefix: the program, its resources, the menu entry and the icons land in
// their XDG places, and the installed program runs headless from another folder on the installed resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Paths.h"
#include "tests/support/PngInfo.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::fileHasContent;
using testing_support::readTextFile;
using testing_support::runProcess;

// The install runs once for the whole suite and the tests only look at its result, so a test must
// not change files under the prefix.
class InstallTest : public ::testing::Test {
protected:
    // The outcome is stored instead of asserted here, so that SetUp can fail each test with the
    // install's own output.
    static void SetUpTestSuite() {
        prefix_ = new testing_support::TempDir();
        const auto result = runProcess(
            {QUILLORA_CMAKE_COMMAND, "--install", QUILLORA_BINARY_DIR, "--prefix", prefix_->path()});
        installOutput_ = new std::string(result.output);
        installed_ = result.exitCode == 0;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        delete installOutput_;
    }
    // A fatal failure in SetUp skips the test body, so no test looks into a prefix that was only
    // partly filled.
    void SetUp() override { ASSERT_TRUE(installed_) << *installOutput_; }
    // Usable only between SetUpTestSuite and TearDownTestSuite, while prefix_ points to a folder.
    static std::string at(const std::string& relative) { return prefix_->path() + "/" + relative; }

    // Pointers, so the folder is made when the suite starts and deleted when it ends, not during
    // static initialisation.
    static testing_support::TempDir* prefix_;
    static std::string* installOutput_;
    static bool installed_;
};

testing_support::TempDir* InstallTest::prefix_ = nullptr;
std::string* InstallTest::installOutput_ = nullptr;
bool InstallTest::installed_ = false;

TEST_F(InstallTest, EveryFileGoesToItsPlace) {
    EXPECT_TRUE(fs::is_regular_file(at("bin/quillora")));
    // Being a regular file is not enough; the owner must also be able to run it.
    EXPECT_NE(fs::status(at("bin/quillora")).permissions() & fs::perms::owner_exec, fs::perms::none);
    for (const char* file :
         {"images/game_image.plist", "images/game_image.png", "images/main_player_body.plist",
          "fonts/main_font.ttf", "fonts/main_font_OFL.txt", "sounds/coin03.mp3", "icons/quillora_128.png"})
        EXPECT_TRUE(fileHasContent(at(std::string("share/quillora/Resources/") + file))) << file;

    const std::string desktop = readTextFile(at("share/applications/quillora.desktop"));
    for (const char* line : {"[Desktop Entry]", "Type=Application", "Name=Quillora", "Exec=quillora",
                             "Icon=quillora", "Categories=Game;"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;

    // Each icon's real size has to match the folder it lies in: the one under 48x48 must be 48 by
    // 48 pixels.
    for (int px : {16, 32, 48, 64, 128, 256}) {
        const std::string size = std::to_string(px) + "x" + std::to_string(px);
        const auto png =
            testing_support::inspectPng(at("share/icons/hicolor/" + size + "/apps/quillora.png"));
        ASSERT_TRUE(png.loaded) << size;
        EXPECT_EQ(png.width, px);
        EXPECT_EQ(png.height, px);
        EXPECT_GT(png.distinctColors, 1u);
    }
}

TEST_F(InstallTest, TheInstalledProgramRunsFromAnyFolderOnItsOwnResources) {
    testing_support::TempDir elsewhere;
    const std::string shot = elsewhere.file("title.png");
    const std::string log = elsewhere.file("log.txt");
    // From another folder, with no hint where the resources are.
    const std::string command =
        "cd '" + elsewhere.path() + "' && exec '" + at("bin/quillora") +
        "' --headless --frames 30 --data-dir data --log log.txt --screenshot title.png";
    const auto result =
        runProcess({"/bin/sh", "-c", command}, {"SDL_AUDIODRIVER=dummy", "QUILLORA_RESOURCES="});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto png = testing_support::inspectPng(shot);
    ASSERT_TRUE(png.loaded);
    // Stricter than the icons' check for more than one colour: a plain background with little on
    // it would not pass.
    EXPECT_GT(png.distinctColors, 8u) << "the title is drawn";
    const std::string text = readTextFile(log);
    // Resolves links and dot parts in the path, so it can be compared as text with the folder
    // named in the log.
    const std::string installed = fs::weakly_canonical(at("share/quillora/Resources")).string();
    EXPECT_NE(text.find("quillora: resources in " + installed + "\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(elsewhere.file("data/UserDefault.xml")));
}

TEST_F(InstallTest, TheInstalledProgramAnswersVersionAndHelp) {
    const auto version = runProcess({at("bin/quillora"), "--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The number comes from the build's QUILLORA_VERSION, so this comparison follows a version
    // change by itself.
    EXPECT_EQ(version.output, std::string("quillora ") + QUILLORA_VERSION + "\n");
    const auto help = runProcess({at("bin/quillora"), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

}  // namespace

// The program's language: --language when given, else the system's locale (Japanese for ja*, English for any
// other), seen in the title the program draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Json.h"
#include "tests/support/Paths.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramRun.h"

namespace {

using testing_support::JsonValue;

// The frame of the title picture in a scene dump, "" when there is none.
std::string titleFrame(const JsonValue& node) {
    // A depth-first search that looks at a node before its children, so the outermost title
    // picture wins and the first match ends the walk.
    const std::string frame = node["frame"].asString();
    // With a start position of 0, rfind is a prefix test: title_title_jp.png passes,
    // title_btn_play_jp.png does not.
    if (frame.rfind("title_title_", 0) == 0)
        return frame;
    for (const auto& child : node["children"].asArray()) {
        const std::string found = titleFrame(child);
        if (!found.empty())
            return found;
    }
    return {};
}

struct LocaleCase {
    // The order counts: the failure label reads entries 1 and 2 and the last one, so each case
    // lists LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    std::vector<std::string> env;
    std::vector<std::string> flags;
    const char* frame;
};

TEST(LanguageRun, TheLocaleOrTheFlagPicksTheLanguage) {
    // Every variable the program reads is set in each case, so the machine's own locale plays no part.
    const LocaleCase cases[] = {
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"}, {}, "title_title_jp.png"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"}, {}, "title_title_en.png"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=fr_FR.UTF-8"}, {}, "title_title_en.png"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=C"}, {}, "title_title_en.png"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="}, {}, "title_title_en.png"},
        {{"LANGUAGE=", "LC_ALL=ja_JP.UTF-8", "LC_MESSAGES=", "LANG=en_US.UTF-8"}, {}, "title_title_jp.png"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=ja_JP.UTF-8", "LANG=en_US.UTF-8"}, {}, "title_title_jp.png"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"},
         {"--language", "en"},
         "title_title_en.png"},
        {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"},
         {"--language", "ja"},
         "title_title_jp.png"},
    };
    for (const LocaleCase& c : cases) {
        // A new folder for each case, so neither records nor a scene dump left by an earlier
        // language can reach the next one.
        testing_support::TempDir dir;
        std::vector<std::string> args = {testing_support::programPath(),
                                         "--headless",
                                         "--frames",
                                         "3",
                                         "--data-dir",
                                         dir.file("data"),
                                         "--dump-scene",
                                         dir.file("scene.json")};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        // Added to a copy: the label takes c.env.back() as the LANG entry, which must stay last in
        // the case itself. SDL's dummy driver lets the run go without a sound device.
        std::vector<std::string> env = c.env;
        env.push_back("SDL_AUDIODRIVER=dummy");
        // The label names the case in a failure: the first one reads "LANG=ja_JP.UTF-8 LC_ALL=
        // LC_MESSAGES=", and a case with flags ends in " --language".
        const std::string label =
            c.env.back() + " " + c.env[1] + " " + c.env[2] + (c.flags.empty() ? "" : " --language");
        const auto result = testing_support::runProcess(args, env);
        // A failed run leaves no dump worth reading, so this ends the whole test, while a wrong
        // picture below still lets the remaining cases run.
        ASSERT_EQ(result.exitCode, 0) << label << ": " << result.output;
        std::string error;
        const auto dump = testing_support::readJsonFile(dir.file("scene.json"), &error);
        ASSERT_TRUE(dump) << error;
        EXPECT_EQ(titleFrame(*dump), c.frame) << label;
    }
}

}  // namespace

/*
 * Turns the command line into one run and its exit code. A replay or, without one, an input script
 * supplies the events; a replay also overwrites the options, so the later steps read a single
 * Options object either way. A recording fixes its seed and clock before the engine is prepared,
 * then takes the records and language after that, before the application exists. The host and the
 * application live in an inner block, so both are gone before the recording is saved.
 */
#include "app/Program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "app/ApplicationFactory.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/HostSetup.h"
#include "app/InputScript.h"
#include "app/Replay.h"
#include "app/ResourceRoot.h"
#include "app/WindowRunner.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace app {

namespace {

int usageError(const std::string& message) {
    std::fprintf(stderr, "quillora: %s\n", message.c_str());
    return kExitUsage;
}

// Settings that every run takes from the command line before the application starts.
bool prepareEngine(const Options& options) {
    if (!options.logFile.empty() && !engine::setLogFile(options.logFile)) {
        std::fprintf(stderr, "quillora: --log: cannot write %s\n", options.logFile.c_str());
        return false;
    }
    // The seed is optional rather than zero when absent, so an explicit seed of 0 is applied too.
    if (options.seed)
        engine::setRandomSeed(*options.seed);
    if (!options.language.empty())
        engine::Device::setLanguageOverride(options.language);
    if (!options.platform.empty())
        engine::Device::setPlatformOverride(options.platform);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string resources = resourceRoot();
    engine::log("quillora: resources in %s", resources.c_str());
    files->setResourceRoot(resources);
    if (!options.dataDir.empty())
        files->setWritablePath(options.dataDir);
    return true;
}

// Adds a slash only where one is needed: "/tmp/a" and "/tmp/a/" both give
// "/tmp/a/UserDefault.xml", and an empty folder gives the bare file name.
std::string recordsPath(const std::string& folder) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "UserDefault.xml";
}

// A file that cannot be opened reads as empty, which in a Replay means that there were no records
// at the start.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder for a replay's records that goes when the run ends.
struct ScratchFolder {
    std::string path;
    ~ScratchFolder() {
        // An empty path means that no folder was made for this run; a folder named with --data-dir
        // is never put here, so it stays.
        if (path.empty())
            return;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The run the replay asks for, in place of the command line's: its seed, screen, language, start, clock,
// frames and input. Its records go into the data folder, which must not hold records of its own. An empty
// string when all is set, else the message for the exit with a usage error.
std::string takeReplay(const Replay& replay, Options& options, std::vector<ScriptEvent>& script,
                       ScratchFolder& scratch) {
    options.seed = replay.seed;
    options.windowWidth = replay.windowWidth;
    options.windowHeight = replay.windowHeight;
    options.language = replay.language;
    options.stage = replay.stage;
    options.challenge = replay.challenge;
    options.clockStart = replay.clock;
    // A frame count from the command line wins: with --frames 120 a replay of 300 frames stops at
    // 120, and 0 takes the replay's 300.
    if (options.frames == 0)
        options.frames = replay.frames;
    script = replay.events;
    std::error_code error;
    if (options.dataDir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "quillora-replay-XXXXXX").string();
        // mkdtemp creates the folder and writes its real name over the X's in pattern, so pattern
        // is the path from here on.
        if (error || !mkdtemp(pattern.data()))
            return "--replay: no scratch folder for the replay's records";
        // Handed to scratch at once, so a failure further down still removes the folder.
        scratch.path = pattern;
        options.dataDir = pattern;
    } else if (std::filesystem::exists(recordsPath(options.dataDir), error)) {
        // A replay starts from its own records; it never overwrites a player's.
        return "--replay needs a --data-dir without records (" + recordsPath(options.dataDir) + " exists)";
    }
    std::filesystem::create_directories(options.dataDir, error);
    if (!replay.records.empty()) {
        std::ofstream out(recordsPath(options.dataDir), std::ios::binary);
        out << replay.records;
        // Tests the stream after the write, so a failed open and a failed write both end here.
        if (!out)
            return "--replay: cannot write the replay's records into " + options.dataDir;
    }
    return {};
}

// What a recording starts from. A run without --seed gets one, so the replay can seed alike.
Replay startRecording(Options& options) {
    Replay r;
    r.version = programVersion();
    // The seed is settled here and stored back in the options, because prepareEngine seeds the
    // engine from them later. Called after prepareEngine, the replay would name a seed the run
    // never used.
    if (!options.seed)
        options.seed = std::random_device{}();
    r.seed = *options.seed;
    r.windowWidth = options.windowWidth;
    r.windowHeight = options.windowHeight;
    r.language = options.language;
    r.stage = options.stage;
    r.challenge = options.challenge;
    // Written back like the seed, so the run and its replay start from the same clock value.
    if (!options.clockStart)
        options.clockStart = engine::Clock::now();
    r.clock = *options.clockStart;
    return r;
}

}  // namespace

int runProgram(const std::vector<std::string>& args) {
    const CommandLineResult parsed = parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "quillora: %s\nquillora --help lists the options.\n", parsed.error.c_str());
        return kExitUsage;
    }
    Options options = *parsed.options;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("quillora %s\n", QUILLORA_VERSION);
        return kExitOk;
    }

    std::vector<ScriptEvent> script;
    // Declared outside the inner block, so the folder outlasts the host and the application; each
    // return below also removes it.
    ScratchFolder scratch;
    if (!options.replayFile.empty()) {
        ReplayResult loaded = loadReplay(options.replayFile);
        if (!loaded.replay)
            return usageError(loaded.error);
        // The versions must match exactly, since a different program could turn the same input
        // into a different game.
        if (loaded.replay->version != programVersion()) {
            return usageError(options.replayFile + " was recorded by quillora " + loaded.replay->version +
                              "; this is quillora " + programVersion() + ", which cannot play it back");
        }
        if (std::string problem = takeReplay(*loaded.replay, options, script, scratch); !problem.empty())
            return usageError(problem);
    } else if (!options.inputFile.empty()) {
        InputScriptResult loaded = loadInputScript(options.inputFile);
        if (!loaded.events)
            return usageError(loaded.error);
        script = std::move(*loaded.events);
    }
    // Comes after the replay is taken, so recording while replaying starts from the replay's seed,
    // screen and clock.
    std::optional<Replay> recording;
    if (!options.recordFile.empty())
        recording = startRecording(options);
    if (!prepareEngine(options))
        return kExitFailure;
    if (recording) {
        // The writable path is set by prepareEngine, so this cannot be read earlier; read after
        // the run, it could hold what the run itself saved.
        recording->records = readWhole(recordsPath(engine::FileUtils::getInstance()->getWritablePath()));
        // No language was asked for, so the one in effect is pinned down. Only "ja" and "en" are
        // stored, the two that parseReplay accepts: a device set to "fr" is recorded as "en".
        if (recording->language.empty()) {
            const std::string code = engine::Device::getCurrentLanguageCode();
            recording->language = code == "ja" ? "ja" : "en";
        }
    }

    int code = kExitFailure;
    {
        HostSetup host;
        if (!host.start(options))
            return kExitFailure;
        ProgramApplication program = createApplication();
        setUpRuns(program, options);
        // The application gets a pointer into recording, which is declared outside this block and
        // so outlives it.
        program.recording = recording ? &*recording : nullptr;
        code = options.headless ? runHeadless(options, program, std::move(script))
                                : runWindow(options, program, std::move(script));
        // Resets the director while the application and the host still exist; at the closing brace
        // the application goes first, then the host.
        engine::Director::getInstance()->reset();
    }
    // A recording that cannot be saved turns even a clean run into a failure.
    if (recording && !saveReplay(*recording, options.recordFile)) {
        std::fprintf(stderr, "quillora: --record: cannot write %s\n", options.recordFile.c_str());
        code = kExitFailure;
    }
    engine::AudioEngine::end();
    engine::setLogFile("");
    return code;
}

}  // namespace app

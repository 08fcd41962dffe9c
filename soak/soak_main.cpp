// quillora_soak: the whole game, headless, under a monkey for a million frames (or --frames N). Prints
// resident memory and live objects as it goes, and at the end checks that the records are whole and add up.
//   quillora_soak [--frames N] [--seed S] [--window WxH] [--data-dir DIR]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ApplicationFactory.h"
#include "app/CommandLine.h"
#include "app/FrameRunner.h"
#include "app/HostSetup.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NullRenderer.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "soak/Monkey.h"
#include "soak/RecordsCheck.h"

namespace {

// checkRecords() adds up stages 1 to this number, so plays recorded for a higher stage would be
// missing from the sum and break the comparison with the total.
constexpr int kStageCount = 10;

// The second field of statm is the resident size in pages, so with 4096-byte pages 2500 pages come
// out as 10000 KB. The result is 0 when the file cannot be opened or read.
long residentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Counts the node itself and everything below it, so a scene without children gives 1.
int countNodes(const engine::Node* node) {
    int n = 1;
    for (const engine::Node* child : node->getChildren())
        n += countNodes(child);
    return n;
}

// The records the monkey starts from: every stage open, so its taps reach all ten.
void writeStartingRecords(const std::string& dir) {
    // Opening with "w" replaces records already in the directory, so play counts from an earlier
    // run do not carry over.
    const std::string path = dir + "/UserDefault.xml";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(
            "<userDefault><entry key=\"Quillora_UnlockedStage\" type=\"int\">10</entry></userDefault>\n", f);
        std::fclose(f);
    }
}

// Returns the resident memory it printed.
long report(int frame) {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const long resident = residentKilobytes();
    std::printf("soak: frame %8d  resident %7ld KB  live objects %6ld  nodes in the scene %5d\n", frame,
                resident, engine::Ref::getLiveCount(), scene ? countNodes(scene) : 0);
    std::fflush(stdout);
    return resident;
}

// Every screen has been seen by 100 k frames; what the memory does after that is what a long session sees.
constexpr int kWarmFrames = 100000;

bool isCheckpoint(int frame, int last) {
    // kWarmFrames has to be one of these frames, since main() takes its warm memory reading only
    // at a checkpoint. The last frame is included so that the growth is measured up to the end of
    // the run.
    return frame == 10000 || frame == 100000 || frame % 1000000 == 0 || frame == last;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    options.headless = true;
    options.frames = 1000000;
    uint32_t seed = 1;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches none of the branches below and ends in
        // the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            options.frames = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--window" && hasValue) {
            // Both numbers must be read: "960x" yields one and ends the program with code 2.
            if (std::sscanf(argv[++i], "%dx%d", &options.windowWidth, &options.windowHeight) != 2)
                return 2;
        } else if (arg == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: quillora_soak [--frames N] [--seed S] [--window WxH] [--data-dir DIR]\n");
            return 2;
        }
    }
    // atoi() turns text that is not a number into 0, which is caught here along with negative
    // sizes.
    if (options.frames < 1 || options.windowWidth < 1 || options.windowHeight < 1)
        return 2;
    if (options.dataDir.empty()) {
        // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/quillora-soak-XXXXXX";
        if (!mkdtemp(pattern))
            return 1;
        options.dataDir = pattern;
    }
    writeStartingRecords(options.dataDir);
    options.logFile = options.dataDir + "/soak.log";

    engine::setLogToStderr(false);
    engine::setLogFile(options.logFile);
    // The same seed goes to the monkey's separate generator further down, so one number sets both
    // the game's draws and the input.
    engine::setRandomSeed(seed);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUILLORA_RESOURCE_DIR);
    files->setWritablePath(options.dataDir);
    std::printf("soak: %d frames at %dx%d, seed %u, records in %s\n", options.frames, options.windowWidth,
                options.windowHeight, seed, options.dataDir.c_str());

    int code = 0;
    {
        // The block makes the renderer, runner, program and host go away, in that order, before
        // the audio engine is ended and the records file is read.
        app::HostSetup host;
        if (!host.start(options))
            return 1;
        app::ProgramApplication program = app::createApplication();
        engine::AudioEngine::useRecordingBackend();
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(float(options.windowWidth), float(options.windowHeight)));
        app::FrameRunner runner(options, {}, *program.application);
        // Time is taken from the frame count, so the game's clock does not depend on how fast the
        // frames are run. The callback refers to runner and must not be used after runner is gone.
        engine::Clock::useFrameTime(engine::Clock::now(), [&runner] { return uint64_t(runner.frame()); });
        engine::NullRenderer renderer;
        program.application->initGLContextAttrs();
        if (!program.application->applicationDidFinishLaunching()) {
            std::fprintf(stderr, "soak: start-up failed\n");
            return 1;
        }

        soak::Monkey monkey(seed, director->getVisibleSize());
        engine::EventDispatcher* events = director->getEventDispatcher();
        // The functions are matched by position, so their order must stay that of MonkeyHands:
        // down, move, up, background, foreground. Down, move and up share one signature, so the
        // compiler would not notice a swap among them.
        const soak::MonkeyHands hands{
            [events](int id, const engine::Vec2& at) {
                events->dispatchTouch(engine::TouchPhase::Began, id, at);
            },
            [events](int id, const engine::Vec2& at) {
                events->dispatchTouch(engine::TouchPhase::Moved, id, at);
            },
            [events](int id, const engine::Vec2& at) {
                events->dispatchTouch(engine::TouchPhase::Ended, id, at);
            },
            [&runner] { runner.goToBackground(); },
            [&runner] { runner.comeToForeground(); },
        };
        long warmResident = 0, lastResident = 0;
        while (!runner.done()) {
            // The monkey is given the number of the frame about to run, so its touches are
            // dispatched before that frame's step.
            monkey.act(runner.frame() + 1, hands);
            runner.step(&renderer);
            if (isCheckpoint(runner.frame(), options.frames)) {
                lastResident = report(runner.frame());
                // This is the baseline for the growth printed after the loop; a run that stops
                // earlier leaves it at 0 and prints no growth.
                if (runner.frame() == kWarmFrames)
                    warmResident = lastResident;
            }
        }
        // At exactly kWarmFrames nothing has run since the baseline, and the division below would
        // be by zero.
        if (runner.frame() > kWarmFrames) {
            // A run of 1000000 frames has 0.9 million after the baseline, so a growth of 1800 KB
            // is printed as 2000 KB per million. A short run magnifies small changes in the same
            // way.
            const double millions = (runner.frame() - kWarmFrames) / 1e6;
            std::printf("soak: resident memory after %d frames grew %ld KB (%.0f KB per million frames)\n",
                        kWarmFrames, lastResident - warmResident, (lastResident - warmResident) / millions);
        }
        // Drops the clock callback while the runner it refers to still exists.
        engine::Clock::useSystemTime();
        // Done inside the block, while the program and the host are still alive.
        director->reset();
    }
    engine::AudioEngine::end();

    const soak::RecordsVerdict verdict =
        soak::checkRecords(options.dataDir + "/UserDefault.xml", kStageCount);
    std::printf("soak: records %s: %s\n", verdict.ok ? "consistent" : "BROKEN", verdict.what.c_str());
    // Inconsistent records end the program with 1, as a failed start does; bad arguments give 2.
    if (!verdict.ok)
        code = 1;
    engine::setLogFile("");
    return code;
}

#include "app/Program.h"

#include <cstdio>

#include "app/ApplicationFactory.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/HostSetup.h"
#include "app/InputScript.h"
#include "app/ProgramOptions.h"
#include "app/ResourceRoot.h"
#include "app/WindowRunner.h"
#include "engine/AudioEngine.h"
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

}  // namespace

int runProgram(const std::vector<std::string>& args) {
    const CommandLineResult parsed = parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "quillora: %s\nquillora --help lists the options.\n", parsed.error.c_str());
        return kExitUsage;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("quillora %s\n", QUILLORA_VERSION);
        return kExitOk;
    }
    setProgramOptions(options);

    std::vector<ScriptEvent> script;
    if (!options.inputFile.empty()) {
        InputScriptResult loaded = loadInputScript(options.inputFile);
        if (!loaded.events)
            return usageError(loaded.error);
        script = std::move(*loaded.events);
    }
    if (!prepareEngine(options))
        return kExitFailure;

    int code = kExitFailure;
    {
        HostSetup host;
        if (!host.start(options))
            return kExitFailure;
        ProgramApplication program = createApplication();
        code = options.headless ? runHeadless(options, program, std::move(script))
                                : runWindow(options, program, std::move(script));
        engine::Director::getInstance()->reset();
    }
    engine::AudioEngine::end();
    engine::setLogFile("");
    return code;
}

}  // namespace app

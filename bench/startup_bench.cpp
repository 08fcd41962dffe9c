// Start-up to the first drawn frame: in this process (launch, atlases, first scene, one software-drawn
// frame, from empty caches) and as the program itself (exec to exit of `quillora --headless --frames 1`).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>

#include "app/ApplicationFactory.h"
#include "bench/BenchReport.h"
#include "bench/BenchScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/platform/SdlRenderer.h"

// POSIX has the program declare this itself; posix_spawn hands it on, so the child runs in the
// same environment.
extern char** environ;

namespace {

// Each round times one start from an emptied engine: creating the application, the software
// renderer, launching and one main loop pass. The resets before and the teardown after stand
// outside the timing.
void BM_StartupToFirstFrame(benchmark::State& state) {
    engine::AudioEngine::useRecordingBackend();
    for (auto _ : state) {
        state.PauseTiming();
        bench::resetEngine();
        bench::prepareEngine();
        bench::resetEngine();  // prepareEngine loads the atlas; start-up must load it itself
        engine::Director::getInstance()->setFrameSize(engine::Size(640, 960));
        state.ResumeTiming();

        app::ProgramApplication program = app::createApplication();
        auto renderer = engine::SdlRenderer::createSoftware(640, 960);
        if (!program.application->applicationDidFinishLaunching() || !renderer) {
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            state.SkipWithError("start-up failed");
            break;
        }
        engine::Director::getInstance()->mainLoop(renderer.get());

        state.PauseTiming();
        // Torn down in a set order, untimed: the director first, while the renderer and the
        // application still exist.
        engine::Director::getInstance()->reset();
        renderer.reset();
        program.application.reset();
        state.ResumeTiming();
    }
    bench::resetEngine();
}

void BM_ProgramStartupToFirstFrame(benchmark::State& state) {
    const std::string path = bench::programPath();
    // The records go to this process's scratch folder, never the player's own.
    const std::string data = bench::dataFolder();
    // An argument list in exec form, ended by a null. It borrows the characters of `path` and
    // `data`, so both must outlive the loop.
    const char* const args[] = {path.c_str(), "--headless", "--frames", "1",
                                "--data-dir", data.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Descriptors 1 and 2, the child's output and errors, go to /dev/null and stay out of the
    // benchmark's own report.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        // The result is an error number, 0 for success. The cast only fits the C signature.
        if (posix_spawn(&pid, path.c_str(), &quiet, nullptr, const_cast<char* const*>(args), environ) != 0) {
            state.SkipWithError("the program could not be started");
            break;
        }
        int status = 0;
        // Blocks until the child exits, so the round covers its whole life, and reaps it, so no
        // zombies pile up.
        waitpid(pid, &status, 0);
        // A child killed by a signal has no exit status; WIFEXITED must be asked first.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}

BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);
// Real time, because this process mostly sleeps in waitpid while the child works. It also adds the
// "/real_time" that main looks up.
BENCHMARK(BM_ProgramStartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    constexpr double kBudget = 0.150;
    return bench::runAndReport(
        argc, argv,
        {bench::againstSeconds("start-up to first frame (in process) / 150 ms", "BM_StartupToFirstFrame",
                               kBudget, 1, false),
         bench::againstSeconds("program start to exit after frame 1 / 150 ms",
                               "BM_ProgramStartupToFirstFrame/real_time", kBudget, 1, false)});
}

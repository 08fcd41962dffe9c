// Start-up to the first drawn frame: in this process (launch, atlases, first scene, one software-drawn
// frame, from empty caches) and as the program itself (exec to exit of `quillora --headless --frames 1`).
// Then where the time goes: the launch and the first frame on the main thread, the pictures decoding on
// worker threads (the slowest one, and how long the main thread waited for any), uploading them, opening
// the title's font, and reading and writing the records as a launch does.
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationFactory.h"
#include "bench/BenchReport.h"
#include "bench/BenchScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LoadTimes.h"
#include "engine/Texture2D.h"
#include "engine/UserDefault.h"
#include "engine/platform/SdlRenderer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    engine::AudioEngine::useRecordingBackend();
    double launch = 0, firstFrame = 0, slowestDecode = 0, waited = 0, upload = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::resetEngine();
        bench::prepareEngine();
        bench::resetEngine();  // prepareEngine loads the atlas; start-up must load it itself
        engine::Director::getInstance()->setFrameSize(engine::Size(640, 960));
        engine::resetLoadTimes();
        state.ResumeTiming();

        const auto start = Clock::now();
        app::ProgramApplication program = app::createApplication();
        auto renderer = engine::SdlRenderer::createSoftware(640, 960);
        if (!program.application->applicationDidFinishLaunching() || !renderer) {
            state.SkipWithError("start-up failed");
            break;
        }
        const auto launched = Clock::now();
        engine::Director::getInstance()->mainLoop(renderer.get());

        state.PauseTiming();
        firstFrame += msSince(launched);
        // The pictures the first frame did not need go on decoding; their times count too.
        engine::Texture2D::waitForBackgroundDecodes();
        launch += std::chrono::duration<double, std::milli>(launched - start).count();
        const engine::LoadTimes times = engine::loadTimes();
        slowestDecode += times.longestDecodeSeconds * 1e3;
        waited += times.waitSeconds * 1e3;
        upload += times.uploadSeconds * 1e3;
        engine::Director::getInstance()->reset();
        renderer.reset();
        program.application.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["launch_ms"] = launch / n;
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["slowest_decode_ms"] = slowestDecode / n;
    state.counters["decode_wait_ms"] = waited / n;
    state.counters["upload_ms"] = upload / n;
    bench::resetEngine();
}

// The title's TrueType font from cold: opening it and drawing its one label, as the first scene does.
void BM_StartupFont(benchmark::State& state) {
    if (!bench::prepareEngine() || TTF_Init() != 0) {
        state.SkipWithError("no fonts");
        return;
    }
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("arial.ttf");
    for (auto _ : state) {
        TTF_Font* font = TTF_OpenFontIndex(path.c_str(), 54, 0);
        if (!font) {
            state.SkipWithError("the title's font does not open");
            break;
        }
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, "best 0", SDL_Color{255, 255, 255, 255});
        SDL_FreeSurface(text);
        TTF_CloseFont(font);
    }
    TTF_Quit();
    bench::resetEngine();
}

// The records as a launch uses them: read from the file, one count raised and written back for good.
void BM_StartupRecords(benchmark::State& state) {
    if (!bench::prepareEngine()) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state) {
        engine::UserDefault::reset();
        engine::UserDefault* records = engine::UserDefault::getInstance();
        records->setIntegerForKey("bench_launch_count", records->getIntegerForKey("bench_launch_count") + 1);
        if (!records->flush()) {
            state.SkipWithError("the records cannot be written");
            break;
        }
    }
    engine::UserDefault::reset();
    bench::resetEngine();
}

void BM_ProgramStartupToFirstFrame(benchmark::State& state) {
    const std::string path = bench::programPath();
    // The records go to this process's scratch folder, never the player's own.
    const std::string data = bench::dataFolder();
    const char* const args[] = {path.c_str(), "--headless", "--frames", "1",
                                "--data-dir", data.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, path.c_str(), &quiet, nullptr, const_cast<char* const*>(args), environ) != 0) {
            state.SkipWithError("the program could not be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}

BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartupFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    constexpr double kInProcessBudget = 0.040;
    constexpr double kProgramBudget = 0.060;
    const char* const inProcess = "BM_StartupToFirstFrame";
    auto phase = [&](std::string label, const char* counter) {
        return bench::counterLine("  phase: " + std::move(label) + ", ms", inProcess, counter, std::nullopt,
                                  "");
    };
    auto alone = [](std::string label, std::string name) {
        bench::Ratio r = bench::againstSeconds("  phase: " + std::move(label) + ", ms", std::move(name),
                                               0.001, std::nullopt, false);
        r.unit = "";
        return r;
    };
    return bench::runAndReport(
        argc, argv,
        {bench::againstSeconds("start-up to first frame (in process) / 40 ms", inProcess, kInProcessBudget, 1,
                               false),
         phase("launch (atlases listed, records, first scene built)", "launch_ms"),
         phase("first frame (drawn in software)", "first_frame_ms"),
         phase("slowest picture decode, on its worker thread", "slowest_decode_ms"),
         phase("main thread waiting for decodes", "decode_wait_ms"), phase("texture upload", "upload_ms"),
         alone("title font, cold", "BM_StartupFont"),
         alone("records read and written", "BM_StartupRecords/real_time"),
         bench::againstSeconds("program start to exit after frame 1 / 60 ms",
                               "BM_ProgramStartupToFirstFrame/real_time", kProgramBudget, 1, false)});
}

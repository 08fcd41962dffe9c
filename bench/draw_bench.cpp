// Drawing N sprites a frame through the engine (scene visit, batching, SdlRenderer) against sending the same
// quads straight to SDL_RenderGeometry, on software targets of the same size. The paired benchmark draws one
// frame of each in turn, so a busy machine slows both sides alike and the ratio stays fair.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/BenchReport.h"
#include "bench/BenchScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/platform/SdlRenderer.h"

namespace {

// Both sides draw into targets of this size. If one side's target changed alone, the two would
// fill different numbers of pixels and their ratio would mean nothing.
constexpr int kWidth = 640;
constexpr int kHeight = 960;
// The rope segment: the sprite a stage draws most of, and small enough that per-sprite cost shows.
constexpr const char* kFrame = "main_rope.png";

// These deleters let unique_ptr call SDL's own destroy functions. unique_ptr skips the deleter for
// null, so a handle that could not be created needs no check when it is dropped.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// One frame through the engine.
class EngineSide {
public:
    // The scene is borrowed, not retained, so the caller must keep it alive as long as this
    // object. Creating the renderer can fail, hence ok().
    EngineSide(engine::Scene* scene)
        : scene_(scene), renderer_(engine::SdlRenderer::createSoftware(kWidth, kHeight)) {}
    bool ok() const { return renderer_ != nullptr; }
    // Visits the scene directly instead of going through Director::mainLoop, so the loop's other
    // work stays out of the timing. The visit starts from the identity transform, full opacity and
    // white, and the background is white as on the raw side.
    void frame() {
        renderer_->beginFrame(engine::Director::getInstance()->getVisibleSize(),
                              engine::Color4B(255, 255, 255, 255));
        scene_->visit(*renderer_, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
        renderer_->endFrame();
    }
    int batches() const { return renderer_->getBatchCount(); }

private:
    engine::Scene* scene_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
};

// The same quads from a hand-written program: its own target and texture, vertices prepared once.
class RawSide {
public:
    // Members are initialised in declaration order, each from the one before: surface, renderer,
    // then the texture in the body. A failure leaves the later handles null, so ok() need only
    // test the texture.
    explicit RawSide(engine::Scene* scene)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888)),
          sdl_(surface_ ? SDL_CreateSoftwareRenderer(surface_.get()) : nullptr),
          vertices_(bench::spriteSceneVertices(scene, 2.f, kHeight)) {
        // Needs at least one child, and that child must be a Sprite. Its texture serves for all
        // the quads, so every sprite in the scene has to share it.
        auto* first = static_cast<engine::Sprite*>(scene->getChildren().front());
        if (sdl_)
            texture_.reset(SDL_CreateTextureFromSurface(sdl_.get(), first->getTexture()->getSurface()));
        // Set explicitly so that blending does not depend on what SDL chose from the surface's
        // format.
        if (texture_)
            SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
    }
    bool ok() const { return texture_ != nullptr; }
    void frame() {
        const SDL_Rect all{0, 0, kWidth, kHeight};
        SDL_SetRenderDrawColor(sdl_.get(), 255, 255, 255, 255);
        SDL_RenderClear(sdl_.get());
        SDL_RenderSetClipRect(sdl_.get(), &all);
        // With no index array SDL takes the vertices three at a time as triangles, so a quad needs
        // six: 100 sprites make 600 vertices in one call.
        SDL_RenderGeometry(sdl_.get(), texture_.get(), vertices_.data(), int(vertices_.size()), nullptr, 0);
        SDL_RenderSetClipRect(sdl_.get(), nullptr);
    }

private:
    // The order matters on destruction too, which runs backwards: the texture goes before its
    // renderer, and the renderer before the surface it draws on.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> sdl_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    std::vector<SDL_Vertex> vertices_;
};

template <class Fn>
double secondsOf(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EngineVsRawSprites(benchmark::State& state) {
    if (!bench::prepareEngine()) {
        state.SkipWithError("the game atlas is missing");
        return;
    }
    engine::Scene* scene = bench::makeSpriteScene(int(state.range(0)), kFrame);
    if (!scene) {
        state.SkipWithError("no scene");
        return;
    }
    {
        // The inner block destroys both sides before the scene they were built from is released
        // and the engine reset.
        EngineSide engineSide(scene);
        RawSide raw(scene);
        if (!engineSide.ok() || !raw.ok()) {
            state.SkipWithError("no software renderer");
        } else {
            double engineSeconds = 0, rawSeconds = 0;
            for (auto _ : state) {
                engineSeconds += secondsOf([&] { engineSide.frame(); });
                rawSeconds += secondsOf([&] { raw.frame(); });
            }
            const double n = double(state.iterations());
            state.counters["engine_us"] = engineSeconds / n * 1e6;
            state.counters["raw_us"] = rawSeconds / n * 1e6;
            // Total over total, not a mean of per-frame ratios, so one odd frame weighs only by
            // its time. Over 100 iterations, 0.021 s against 0.020 s gives 210 us, 200 us and
            // 1.05.
            state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
            state.counters["batches"] = engineSide.batches();
        }
    }
    scene->release();
    bench::resetEngine();
}

// The engine alone, for its cost per sprite.
void BM_EngineSprites(benchmark::State& state) {
    if (!bench::prepareEngine()) {
        state.SkipWithError("the game atlas is missing");
        return;
    }
    engine::Scene* scene = bench::makeSpriteScene(int(state.range(0)), kFrame);
    if (!scene) {
        state.SkipWithError("no scene");
        return;
    }
    {
        EngineSide engineSide(scene);
        for (auto _ : state)
            engineSide.frame();
        // Counts sprites rather than frames: 500 iterations of 1000 sprites are 500000 items.
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    scene->release();
    bench::resetEngine();
}

// Each argument becomes a name suffix, as in BM_EngineVsRawSprites/100, which main spells out
// again; change both lists together.
BENCHMARK(BM_EngineVsRawSprites)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSprites)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::Ratio> ratios;
    for (const char* n : {"100", "1000", "5000"}) {
        bench::Ratio r;
        r.label = std::string("engine / raw SDL_RenderGeometry, ") + n + " sprites";
        r.numerator = std::string("BM_EngineVsRawSprites/") + n;
        r.counter = "ratio";
        // Leaves the engine a tenth over the raw time.
        r.budget = 1.1;
        ratios.push_back(r);
    }
    return bench::runAndReport(argc, argv, ratios);
}

// A scene that writes each of its life steps, with the frame it came in, to a journal ("A:enter@3"), counts
// its deaths, and, made with createUpdating, its updates and draws: what the director and transition
// suites watch scenes come and go by.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace testing_support {

class JournalScene : public engine::Scene {
public:
    static JournalScene* create(std::string name, std::vector<std::string>* journal, int* deaths = nullptr) {
        return engine::createAutoreleased(new JournalScene(std::move(name), journal, deaths),
                                          [](JournalScene* s) { return s->init(); });
    }
    // The same, with its update scheduled.
    static JournalScene* createUpdating(std::string name, std::vector<std::string>* journal,
                                        int* deaths = nullptr) {
        return engine::createAutoreleased(new JournalScene(std::move(name), journal, deaths),
                                          [](JournalScene* s) {
                                              if (!s->init())
                                                  return false;
                                              s->scheduleUpdate();
                                              return true;
                                          });
    }
    ~JournalScene() override {
        if (deaths_)
            ++*deaths_;
    }
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("finished");
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }
    void update(float) override {
        ++updates;
        lastUpdate = currentFrame();
    }
    void draw(engine::Renderer&, const engine::AffineTransform&, const engine::Color4B&) override { ++draws; }

    // The frame being run: the director counts a frame once it is over.
    static uint64_t currentFrame() { return engine::Director::getInstance()->getTotalFrames() + 1; }

    int updates = 0;
    uint64_t lastUpdate = 0;
    int draws = 0;

private:
    JournalScene(std::string name, std::vector<std::string>* journal, int* deaths)
        : name_(std::move(name)), journal_(journal), deaths_(deaths) {}
    void note(const char* what) {
        journal_->push_back(name_ + ":" + what + "@" + std::to_string(currentFrame()));
    }

    std::string name_;
    std::vector<std::string>* journal_;
    int* deaths_;
};

}  // namespace testing_support

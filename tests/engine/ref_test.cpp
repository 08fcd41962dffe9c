/*
 * Follows the lifetime of counted objects through retain, release and the autorelease pool. The
 * pool is shared by the process, so cases that autorelease an object drain it themselves, before
 * their local death counter goes out of scope.
 */
#include "engine/Ref.h"

#include <gtest/gtest.h>

namespace {

// Adds one to the caller's counter when destroyed, so the counter must outlive the object.
struct Counted : engine::Ref {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};

TEST(AutoreleasePool, DrainReleasesAnObjectNobodyRetained) {
    int deaths = 0;
    auto* object = new Counted(&deaths);
    object->autorelease();
    EXPECT_EQ(deaths, 0);
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 1);
}

TEST(AutoreleasePool, RetainedObjectSurvivesTheDrain) {
    int deaths = 0;
    auto* object = new Counted(&deaths);
    object->autorelease();
    object->retain();
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 0);
    // A new object starts at one, retain makes it two, and the drain gives back the pool's one.
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(deaths, 1);
}

TEST(CreateAutoreleased, FailedInitialisationGivesNothingAndFreesTheObject) {
    int deaths = 0;
    Counted* made = engine::createAutoreleased(new Counted(&deaths), [](Counted*) { return false; });
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(deaths, 1);
}

}  // namespace

namespace {

TEST(RefLiveCount, FollowsObjectsMadeAndFreed) {
    int deaths = 0;
    const long before = engine::Ref::getLiveCount();
    auto* kept = new Counted(&deaths);
    auto* pooled = new Counted(&deaths);
    pooled->autorelease();
    EXPECT_EQ(engine::Ref::getLiveCount(), before + 2);
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(engine::Ref::getLiveCount(), before + 1);
    kept->release();
    EXPECT_EQ(engine::Ref::getLiveCount(), before);
}

}  // namespace

// The records store's suites share this: a store file in a fresh folder, the engine log captured to a file,
// and a restart that gives a fresh instance on the same file, as after the program starts again.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "tests/support/Paths.h"
#include "tests/support/Process.h"

namespace testing_support {

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        engine::setLogFile(logDir_.file("log.txt"));
        path_ = dir_.file("UserDefault.xml");
    }
    void TearDown() override {
        engine::UserDefault::setIoHook(nullptr);
        engine::UserDefault::setAfterFlush(nullptr);
        engine::UserDefault::reset();
        engine::setLogFile("");
        engine::setLogToStderr(true);
    }

    engine::UserDefault* restart() {
        engine::UserDefault::reset();
        engine::UserDefault::getInstance()->setFilePath(path_);
        return engine::UserDefault::getInstance();
    }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    std::string logText() const { return readTextFile(logDir_.file("log.txt")); }

    TempDir dir_;
    TempDir logDir_;
    std::string path_;
};

}  // namespace testing_support

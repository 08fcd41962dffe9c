// The only door to the stored records: builds each record's full key ("Quillora_" + name, per-stage names
// formatted with the stage number), reads with the record's default, and flushes after every write (once for
// a whole Batch).
#pragma once

#include <string>

#include "engine/UserDefault.h"

class PrivateUserDefault {
public:
    PrivateUserDefault() = delete;

    // Records written while one lives reach the file in one flush when it goes, so records that change
    // together (a stage's count and the total) are stored together or not at all.
    class Batch {
    public:
        Batch() = default;

    private:
        engine::UserDefault::Batch batch_;
    };

    static std::string getKeyName(const std::string& name);
    static std::string getKeyName(const std::string& format, int n);

    static std::string getValue(const std::string& key, const std::string& defaultValue);
    static std::string getValue(const std::string& key, const char* defaultValue);
    static bool getValue(const std::string& key, bool defaultValue);
    static int getValue(const std::string& key, int defaultValue);
    static float getValue(const std::string& key, float defaultValue);

    static void setValue(const std::string& key, const std::string& value);
    static void setValue(const std::string& key, const char* value);
    static void setValue(const std::string& key, bool value);
    static void setValue(const std::string& key, int value);
    static void setValue(const std::string& key, float value);

    static std::string getUUID();
    static void setUUID(const std::string& uuid);
    static bool getInitialLaunch();
    static void setInitialLaunch(bool value);
    static int getLaunchCount();
    static void setLaunchCount(int count);
    static bool getSound();
    static void setSound(bool on);
    static int getBestScore(int stage);
    static void setBestScore(int stage, int score);
    static int getTotalScore();
    static void setTotalScore(int score);
    static int getUnlockedStage();
    static void setUnlockedStage(int stage);
    static bool getIsChallengeMode();
    static void setIsChallengeMode(bool value);
    static int getPlayCount(int stage);
    static void setPlayCount(int stage, int count);
    static int getTotalPlayCount();
    static void setTotalPlayCount(int count);
    static int getClearCount(int stage);
    static void setClearCount(int stage, int count);
    static int getTotalClearCount();
    static void setTotalClearCount(int count);
    static bool getIsReviewDone();
    static void setIsReviewDone(bool value);
    static bool getIsTutorialDone();
    static void setIsTutorialDone(bool value);
};

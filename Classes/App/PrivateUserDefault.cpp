#include "App/PrivateUserDefault.h"

#include "engine/UserDefault.h"

namespace {

constexpr const char* kPrefix = "Quillora";

engine::UserDefault& store() {
    return *engine::UserDefault::getInstance();
}

}  // namespace

std::string PrivateUserDefault::getKeyName(const std::string& name) {
    return std::string(kPrefix) + "_" + name;
}

std::string PrivateUserDefault::getKeyName(const std::string& format, int n) {
    // Record names carry one "%d"; anything else is taken literally so a stray '%' cannot misread arguments.
    std::string name;
    const size_t at = format.find("%d");
    if (at == std::string::npos) {
        name = format;
    } else {
        name = format.substr(0, at) + std::to_string(n) + format.substr(at + 2);
    }
    return getKeyName(name);
}

std::string PrivateUserDefault::getValue(const std::string& key, const std::string& defaultValue) {
    return store().getStringForKey(key.c_str(), defaultValue);
}
std::string PrivateUserDefault::getValue(const std::string& key, const char* defaultValue) {
    return getValue(key, std::string(defaultValue ? defaultValue : ""));
}
bool PrivateUserDefault::getValue(const std::string& key, bool defaultValue) {
    return store().getBoolForKey(key.c_str(), defaultValue);
}
int PrivateUserDefault::getValue(const std::string& key, int defaultValue) {
    return store().getIntegerForKey(key.c_str(), defaultValue);
}
float PrivateUserDefault::getValue(const std::string& key, float defaultValue) {
    return store().getFloatForKey(key.c_str(), defaultValue);
}

void PrivateUserDefault::setValue(const std::string& key, const std::string& value) {
    store().setStringForKey(key.c_str(), value);
    store().flush();
}
void PrivateUserDefault::setValue(const std::string& key, const char* value) {
    setValue(key, std::string(value ? value : ""));
}
void PrivateUserDefault::setValue(const std::string& key, bool value) {
    store().setBoolForKey(key.c_str(), value);
    store().flush();
}
void PrivateUserDefault::setValue(const std::string& key, int value) {
    store().setIntegerForKey(key.c_str(), value);
    store().flush();
}
void PrivateUserDefault::setValue(const std::string& key, float value) {
    store().setFloatForKey(key.c_str(), value);
    store().flush();
}

std::string PrivateUserDefault::getUUID() {
    return getValue(getKeyName("personaIdentifier"), std::string());
}
void PrivateUserDefault::setUUID(const std::string& uuid) {
    setValue(getKeyName("personaIdentifier"), uuid);
}

bool PrivateUserDefault::getInitialLaunch() {
    return getValue(getKeyName("InitialLaunch"), false);
}
void PrivateUserDefault::setInitialLaunch(bool value) {
    setValue(getKeyName("InitialLaunch"), value);
}

int PrivateUserDefault::getLaunchCount() {
    return getValue(getKeyName("LaunchCount"), 0);
}
void PrivateUserDefault::setLaunchCount(int count) {
    setValue(getKeyName("LaunchCount"), count);
}

bool PrivateUserDefault::getSound() {
    return getValue(getKeyName("Sound"), true);
}
void PrivateUserDefault::setSound(bool on) {
    setValue(getKeyName("Sound"), on);
}

int PrivateUserDefault::getBestScore(int stage) {
    return getValue(getKeyName("BestScore_%d", stage), 0);
}
void PrivateUserDefault::setBestScore(int stage, int score) {
    setValue(getKeyName("BestScore_%d", stage), score);
}

int PrivateUserDefault::getTotalScore() {
    return getValue(getKeyName("TotalScore"), 0);
}
void PrivateUserDefault::setTotalScore(int score) {
    setValue(getKeyName("TotalScore"), score);
}

int PrivateUserDefault::getUnlockedStage() {
    return getValue(getKeyName("UnlockedStage"), 1);
}
void PrivateUserDefault::setUnlockedStage(int stage) {
    setValue(getKeyName("UnlockedStage"), stage);
}

bool PrivateUserDefault::getIsChallengeMode() {
    return getValue(getKeyName("IsChallengeMode"), true);
}
void PrivateUserDefault::setIsChallengeMode(bool value) {
    setValue(getKeyName("IsChallengeMode"), value);
}

int PrivateUserDefault::getPlayCount(int stage) {
    return getValue(getKeyName("PlayCount_%d", stage), 0);
}
void PrivateUserDefault::setPlayCount(int stage, int count) {
    setValue(getKeyName("PlayCount_%d", stage), count);
}

int PrivateUserDefault::getTotalPlayCount() {
    return getValue(getKeyName("TotalPlayCount"), 0);
}
void PrivateUserDefault::setTotalPlayCount(int count) {
    setValue(getKeyName("TotalPlayCount"), count);
}

int PrivateUserDefault::getClearCount(int stage) {
    return getValue(getKeyName("ClearCount_%d", stage), 0);
}
void PrivateUserDefault::setClearCount(int stage, int count) {
    setValue(getKeyName("ClearCount_%d", stage), count);
}

int PrivateUserDefault::getTotalClearCount() {
    return getValue(getKeyName("TotalClearCount"), 0);
}
void PrivateUserDefault::setTotalClearCount(int count) {
    setValue(getKeyName("TotalClearCount"), count);
}

bool PrivateUserDefault::getIsReviewDone() {
    return getValue(getKeyName("IsReviewDone"), false);
}
void PrivateUserDefault::setIsReviewDone(bool value) {
    setValue(getKeyName("IsReviewDone"), value);
}

bool PrivateUserDefault::getIsTutorialDone() {
    return getValue(getKeyName("IsTutorialDone"), false);
}
void PrivateUserDefault::setIsTutorialDone(bool value) {
    setValue(getKeyName("IsTutorialDone"), value);
}

/*
 * Maps named game records onto the engine's key-value store. A record's getter and setter build
 * the same full key and go through the typed getValue and setValue overloads, where the store is
 * reached and writes are flushed. Keys without a stage number are built once and kept, those with
 * one are built on each call. The record setters store what they get: ranges, and the agreement of
 * per-stage counts with their totals, are up to the callers.
 */
#include "App/PrivateUserDefault.h"

#include "engine/UserDefault.h"

namespace {

// Part of each stored key; with another prefix the records already saved would no longer be found
// and would read as their defaults.
constexpr const char* kPrefix = "Quillora";

engine::UserDefault& store() {
    return *engine::UserDefault::getInstance();
}

// The full keys of the records without a stage number, built once; their values are still read from the
// store on every call.
const std::string& keyInitialLaunch() {
    // A local static is built at the first call, so the key does not depend on the order in which
    // files initialise their globals. The other key functions work the same way.
    static const std::string key = PrivateUserDefault::getKeyName("InitialLaunch");
    return key;
}

const std::string& keyIsChallengeMode() {
    static const std::string key = PrivateUserDefault::getKeyName("IsChallengeMode");
    return key;
}

const std::string& keyIsReviewDone() {
    static const std::string key = PrivateUserDefault::getKeyName("IsReviewDone");
    return key;
}

const std::string& keyIsTutorialDone() {
    static const std::string key = PrivateUserDefault::getKeyName("IsTutorialDone");
    return key;
}

const std::string& keyLaunchCount() {
    static const std::string key = PrivateUserDefault::getKeyName("LaunchCount");
    return key;
}

const std::string& keySound() {
    static const std::string key = PrivateUserDefault::getKeyName("Sound");
    return key;
}

const std::string& keyTotalClearCount() {
    static const std::string key = PrivateUserDefault::getKeyName("TotalClearCount");
    return key;
}

const std::string& keyTotalPlayCount() {
    static const std::string key = PrivateUserDefault::getKeyName("TotalPlayCount");
    return key;
}

const std::string& keyTotalScore() {
    static const std::string key = PrivateUserDefault::getKeyName("TotalScore");
    return key;
}

const std::string& keyUnlockedStage() {
    static const std::string key = PrivateUserDefault::getKeyName("UnlockedStage");
    return key;
}

const std::string& keypersonaIdentifier() {
    // The lower-case first letter belongs to the stored key, and keys must match exactly.
    static const std::string key = PrivateUserDefault::getKeyName("personaIdentifier");
    return key;
}

}  // namespace

std::string PrivateUserDefault::getKeyName(const std::string& name) {
    std::string key;
    // Room for prefix, underscore and name at once: "LaunchCount" needs 8 + 1 + 11 = 20
    // characters.
    key.reserve(std::char_traits<char>::length(kPrefix) + 1 + name.size());
    return key.append(kPrefix).append("_").append(name);
}

std::string PrivateUserDefault::getKeyName(const std::string& format, int n) {
    // Record names carry one "%d"; anything else is taken literally so a stray '%' cannot misread arguments.
    std::string name;
    // "BestScore_%d" with stage 3 is split at 10 into "BestScore_", "3" and an empty rest, and
    // becomes "Quillora_BestScore_3".
    const size_t at = format.find("%d");
    if (at == std::string::npos) {
        name = format;
    } else {
        name = format.substr(0, at) + std::to_string(n) + format.substr(at + 2);
    }
    return getKeyName(name);
}

std::string PrivateUserDefault::getValue(const std::string& key, const std::string& defaultValue) {
    return store().getStringForKey(key, defaultValue);
}
// Without this overload a string literal would pick the bool version, as pointer to bool is a
// standard conversion and ranks above the one to std::string. Null counts as an empty default.
std::string PrivateUserDefault::getValue(const std::string& key, const char* defaultValue) {
    return getValue(key, std::string(defaultValue ? defaultValue : ""));
}
bool PrivateUserDefault::getValue(const std::string& key, bool defaultValue) {
    return store().getBoolForKey(key, defaultValue);
}
int PrivateUserDefault::getValue(const std::string& key, int defaultValue) {
    return store().getIntegerForKey(key, defaultValue);
}
float PrivateUserDefault::getValue(const std::string& key, float defaultValue) {
    return store().getFloatForKey(key, defaultValue);
}

// The flush follows each write, so a record is not left waiting in memory; inside a Batch it is
// held back until the batch ends.
void PrivateUserDefault::setValue(const std::string& key, const std::string& value) {
    store().setStringForKey(key, value);
    store().flush();
}
// Keeps literals away from the bool overload, as in getValue; null is stored as an empty text.
void PrivateUserDefault::setValue(const std::string& key, const char* value) {
    setValue(key, std::string(value ? value : ""));
}
void PrivateUserDefault::setValue(const std::string& key, bool value) {
    store().setBoolForKey(key, value);
    store().flush();
}
void PrivateUserDefault::setValue(const std::string& key, int value) {
    store().setIntegerForKey(key, value);
    store().flush();
}
void PrivateUserDefault::setValue(const std::string& key, float value) {
    store().setFloatForKey(key, value);
    store().flush();
}

std::string PrivateUserDefault::getUUID() {
    // An empty result means that no identifier has been stored, or that an empty one was.
    return getValue(keypersonaIdentifier(), std::string());
}
void PrivateUserDefault::setUUID(const std::string& uuid) {
    setValue(keypersonaIdentifier(), uuid);
}

bool PrivateUserDefault::getInitialLaunch() {
    // False on a fresh store; the launch code turns it to true at the first start.
    return getValue(keyInitialLaunch(), false);
}
void PrivateUserDefault::setInitialLaunch(bool value) {
    setValue(keyInitialLaunch(), value);
}

int PrivateUserDefault::getLaunchCount() {
    return getValue(keyLaunchCount(), 0);
}
void PrivateUserDefault::setLaunchCount(int count) {
    setValue(keyLaunchCount(), count);
}

bool PrivateUserDefault::getSound() {
    // Sound is on until the player has switched it off, so a missing record must read as true.
    return getValue(keySound(), true);
}
void PrivateUserDefault::setSound(bool on) {
    setValue(keySound(), on);
}

int PrivateUserDefault::getBestScore(int stage) {
    // The stage goes into the key unchecked: a number outside the game's stages reads 0, or on
    // writing makes a record of its own. A missing record and a stored 0 look alike.
    return getValue(getKeyName("BestScore_%d", stage), 0);
}
void PrivateUserDefault::setBestScore(int stage, int score) {
    setValue(getKeyName("BestScore_%d", stage), score);
}

int PrivateUserDefault::getTotalScore() {
    return getValue(keyTotalScore(), 0);
}
void PrivateUserDefault::setTotalScore(int score) {
    setValue(keyTotalScore(), score);
}

int PrivateUserDefault::getUnlockedStage() {
    // Stage 1 is open from the start, hence the default of 1 rather than 0. The launch code relies
    // on this when it takes values above 1 as proof of earlier play.
    return getValue(keyUnlockedStage(), 1);
}
void PrivateUserDefault::setUnlockedStage(int stage) {
    setValue(keyUnlockedStage(), stage);
}

bool PrivateUserDefault::getIsChallengeMode() {
    // Unlike the review and tutorial flags, this one is true while nothing is stored.
    return getValue(keyIsChallengeMode(), true);
}
void PrivateUserDefault::setIsChallengeMode(bool value) {
    setValue(keyIsChallengeMode(), value);
}

int PrivateUserDefault::getPlayCount(int stage) {
    return getValue(getKeyName("PlayCount_%d", stage), 0);
}
void PrivateUserDefault::setPlayCount(int stage, int count) {
    // Leaves the total alone; a caller counting a play writes setTotalPlayCount too, within one
    // Batch if both must be stored together.
    setValue(getKeyName("PlayCount_%d", stage), count);
}

int PrivateUserDefault::getTotalPlayCount() {
    // 0 also makes the launch code try to rebuild the total from the per-stage counts.
    return getValue(keyTotalPlayCount(), 0);
}
void PrivateUserDefault::setTotalPlayCount(int count) {
    setValue(keyTotalPlayCount(), count);
}

int PrivateUserDefault::getClearCount(int stage) {
    // The launch code takes 0 for stage 1 together with a later stage unlocked as a sign that
    // clears were not counted yet.
    return getValue(getKeyName("ClearCount_%d", stage), 0);
}
void PrivateUserDefault::setClearCount(int stage, int count) {
    setValue(getKeyName("ClearCount_%d", stage), count);
}

int PrivateUserDefault::getTotalClearCount() {
    // Stored separately and not summed from the per-stage counts, so it is only as right as the
    // writes to it.
    return getValue(keyTotalClearCount(), 0);
}
void PrivateUserDefault::setTotalClearCount(int count) {
    setValue(keyTotalClearCount(), count);
}

bool PrivateUserDefault::getIsReviewDone() {
    return getValue(keyIsReviewDone(), false);
}
void PrivateUserDefault::setIsReviewDone(bool value) {
    setValue(keyIsReviewDone(), value);
}

bool PrivateUserDefault::getIsTutorialDone() {
    // False without a record; at launch the flag is set for players whose other records show
    // earlier play.
    return getValue(keyIsTutorialDone(), false);
}
void PrivateUserDefault::setIsTutorialDone(bool value) {
    setValue(keyIsTutorialDone(), value);
}

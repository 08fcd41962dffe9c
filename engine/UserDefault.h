// Stored settings: typed key-value records kept in UserDefault.xml in the data folder.
//
// The file looks like
//   <userDefault><entry key="Quillora_LaunchCount" type="int">3</entry>...</userDefault>
// with the types string, bool (true/false), int and float. Records are loaded on first use and kept in
// memory; setters change memory only and flush() writes the file. A flush replaces the file atomically, so
// after a crash at any moment the file holds either the old or the new records.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Forgets the instance and its records, as a restart would; the next getInstance() loads again.
    static void reset();

    // Where the records live; by default UserDefault.xml in FileUtils' writable path. Changing it drops
    // the records in memory, the new file is loaded on next use.
    void setFilePath(const std::string& path);
    std::string getFilePath() const;

    // A record of another type than asked for, or a malformed value, reads as absent.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f);

    void setStringForKey(const std::string& key, const std::string& value);
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Writes every record; false (and a log line) when the file could not be replaced, which keeps the old.
    bool flush();
    // Called after every flush that replaced the file (the browser copies its data folder to lasting
    // storage then); an empty function removes it. Kept across reset().
    static void setAfterFlush(std::function<void()> callback);

private:
    struct Entry {
        std::string type;
        std::string text;
    };

    UserDefault() = default;
    void ensureLoaded();
    void load();
    const std::string* findText(const std::string& key, const char* type);
    void set(const std::string& key, const char* type, std::string text);

    std::string filePath_;
    bool loaded_ = false;
    std::map<std::string, Entry> entries_;
};

}  // namespace engine

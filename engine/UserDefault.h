// Stored settings: typed key-value records kept in UserDefault.xml in the data folder.
//
// The file looks like
//   <userDefault><entry key="Quillora_LaunchCount" type="int">3</entry>...</userDefault>
// with the types string, bool (true/false), int and float. Records are loaded on first use and kept in
// memory; setters change memory only and flush() writes the file. A flush replaces the file atomically, so
// after a crash at any moment the file holds either the old or the new records.
//
// Data that is there but cannot be used is never written over: a file that does not parse, cannot be opened
// or read, is larger than kMaxFileBytes or is not a regular file (a folder, a FIFO, a device) is kept aside
// under UserDefault.xml.corrupt-<date>-<time>, and the whole entries in front of the damage of a cut-off file
// are kept. When it cannot even be kept aside, nothing is written for the rest of the run. A symbolic link
// is kept and its target replaced.
//
// One program at a time writes a data folder: the first takes an advisory lock on UserDefault.xml.lock
// beside the file; a second one reads the records and keeps its changes in memory only, and says so.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    // The records file is a few kilobytes; anything larger than this is not one.
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

    static UserDefault* getInstance();
    // Forgets the instance and its records, as a restart would; the next getInstance() loads again.
    static void reset();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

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
    // Inside a Batch it only notes that a flush is due and answers true.
    bool flush();
    // Called after every flush that replaced the file (the browser copies its data folder to lasting
    // storage then; a Batch makes one call); an empty function removes it. Kept across reset().
    static void setAfterFlush(std::function<void()> callback);

    // False while this program must not write the records: another program holds the data folder, or the
    // file there could not be read and could not be kept aside.
    bool isWritable();

    // Groups related writes into one flush: flushes asked for while a batch is open are made once, when the
    // outermost batch of the current instance ends, so the records reach the file together or not at all.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // The fault seam of the file steps, for tests: before each step the hook is asked with the step and
    // the file it acts on; a non-zero errno value makes the step fail with that error instead of running.
    // It belongs to the process, not to an instance, so it holds across reset().
    enum class IoStep { Open, Read, CreateTemp, Write, Sync, Close, Rename, OpenFolder, SyncFolder };
    using IoHook = std::function<int(IoStep step, const std::string& path)>;
    static void setIoHook(IoHook hook);

private:
    struct Entry {
        std::string type;
        std::string text;
    };
    using Entries = std::map<std::string, Entry>;

    UserDefault() = default;
    void ensureLoaded();
    void load();
    bool lockDataFolder();
    void keepAside(const std::string& path, const std::string& reason, size_t salvaged);
    void releaseLock();
    bool writeFile();
    const std::string* findText(const std::string& key, const char* type);
    void set(const std::string& key, const char* type, std::string text);

    std::string filePath_;
    bool loaded_ = false;
    Entries entries_;
    int lockFd_ = -1;
    std::string writeBlock_;  // why nothing may be written; empty when writing is allowed
    bool writeBlockLogged_ = false;
    int batchDepth_ = 0;
    bool flushDue_ = false;
};

}  // namespace engine

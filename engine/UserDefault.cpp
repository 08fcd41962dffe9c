#include "engine/UserDefault.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr const char* kFileName = "UserDefault.xml";
constexpr const char* kRootName = "userDefault";
constexpr const char* kTempMarker = ".tmp-";

constexpr const char* kString = "string";
constexpr const char* kBool = "bool";
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";

class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failed close can be reported.
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Strict numbers: the whole text, no spaces; a leading '+' is allowed as people write it.
const char* numberStart(const std::string& text) {
    const char* begin = text.c_str();
    if (*begin == '+' && begin[1] != '-')
        ++begin;
    return begin;
}

bool parseInt(const std::string& text, int* out) {
    const char* begin = numberStart(text);
    const char* end = text.c_str() + text.size();
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || ptr != end)
        return false;
    if (value < INT_MIN || value > INT_MAX)
        return false;
    *out = static_cast<int>(value);
    return true;
}

bool parseFloat(const std::string& text, float* out) {
    const char* begin = numberStart(text);
    const char* end = text.c_str() + text.size();
    float value = 0.f;
#ifdef __EMSCRIPTEN__
    // The browser's C++ library has no floating-point from_chars; strtof reads the same texts once the
    // forms from_chars refuses (spaces, hexadecimal) are kept out. The page's C library has only the C
    // locale.
    const char* digits = begin + (*begin == '-' ? 1 : 0);
    if (begin == end || std::isspace(static_cast<unsigned char>(*digits)) ||
        (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
        return false;
    errno = 0;
    char* stop = nullptr;
    value = std::strtof(begin, &stop);
    if (stop != end || (errno == ERANGE && std::isinf(value)))
        return false;
#else
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || ptr != end)
        return false;
#endif
    *out = value;
    return true;
}

std::string formatFloat(float value) {
    // The shortest text that reads back as exactly this float, whatever the process locale.
    char buffer[64];
#ifdef __EMSCRIPTEN__
    // No floating-point to_chars there either: the fewest digits that read back as the same float.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
    return buffer;
#else
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#endif
}

void appendCharRef(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "&#x";
    if (c >= 16)
        out += kHex[c >> 4];
    out += kHex[c & 15];
    out += ';';
}

// Attribute values: parsers turn raw tabs and line breaks into spaces, so those go as character references.
std::string escapeAttribute(const std::string& value) {
    std::string out;
    out.reserve(value.size() + 8);
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case 0:
                break;  // cannot be stored in XML at all
            default:
                if (c < 0x20) {
                    appendCharRef(out, c);
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

// Element text keeps raw line breaks and tabs (readable), but a raw CR would come back as LF, and a text of
// nothing but whitespace would be dropped by the reader unless one of its characters is a reference.
std::string escapeText(const std::string& value) {
    const bool allWhitespace = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n';
    });
    std::string out;
    out.reserve(value.size() + 8);
    for (size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case 0:
                break;
            default:
                if ((c < 0x20 && c != '\t' && c != '\n') || (allWhitespace && i == 0)) {
                    appendCharRef(out, c);
                } else {
                    out += value[i];
                }
        }
    }
    return out;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, std::string* out) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out->append(buffer, static_cast<size_t>(n));
    }
}

// A flush killed half-way leaves its temporary behind; remove those of processes that are gone.
void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string prefix = baseNameOf(path) + kTempMarker;
    std::error_code ec;
    fs::directory_iterator it(folderOf(path), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        long pid = 0;
        const char* digits = name.c_str() + prefix.size();
        const auto [ptr, err] = std::from_chars(digits, name.c_str() + name.size(), pid);
        if (err != std::errc() || ptr == digits || *ptr != '-' || pid <= 0)
            continue;
        const bool alive = pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!alive)
            ::unlink(it->path().c_str());
    }
}

std::string corruptName(const std::string& path) {
    const std::time_t now = static_cast<std::time_t>(Clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    for (int n = 1; pathExists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

std::function<void()>& afterFlush() {
    static std::function<void()> callback;
    return callback;
}

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new UserDefault());
    return slot.get();
}

void UserDefault::reset() {
    instanceSlot().reset();
}

void UserDefault::setFilePath(const std::string& path) {
    filePath_ = path;
    loaded_ = false;
    entries_.clear();
}

std::string UserDefault::getFilePath() const {
    if (!filePath_.empty())
        return filePath_;
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    return folder.empty() ? std::string() : folder + kFileName;
}

void UserDefault::ensureLoaded() {
    if (loaded_)
        return;
    loaded_ = true;
    filePath_ = getFilePath();
    load();
}

void UserDefault::load() {
    entries_.clear();
    if (filePath_.empty()) {
        log("UserDefault: no data folder; records are kept in memory only");
        return;
    }
    removeStaleTemporaries(filePath_);

    UniqueFd fd(::open(filePath_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno != ENOENT) {
            log("UserDefault: could not open %s (%s); started from defaults", filePath_.c_str(),
                std::strerror(errno));
        }
        return;
    }
    std::string data;
    if (!readAll(fd.get(), &data)) {
        log("UserDefault: could not read %s (%s); started from defaults", filePath_.c_str(),
            std::strerror(errno));
        return;
    }
    fd.close();

    tinyxml2::XMLDocument doc;
    std::string reason;
    const tinyxml2::XMLElement* root = nullptr;
    if (data.empty()) {
        reason = "empty file";
    } else if (doc.Parse(data.data(), data.size()) != tinyxml2::XML_SUCCESS) {
        reason = doc.ErrorStr() && doc.ErrorStr()[0] ? doc.ErrorStr() : doc.ErrorName();
    } else if (!(root = doc.RootElement()) || std::strcmp(root->Name(), kRootName) != 0) {
        reason = std::string("not a ") + kRootName + " document";
    }
    if (!reason.empty()) {
        const std::string aside = corruptName(filePath_);
        if (::rename(filePath_.c_str(), aside.c_str()) == 0) {
            log("UserDefault: could not read %s (%s); kept it as %s and started from defaults",
                filePath_.c_str(), reason.c_str(), aside.c_str());
        } else {
            log("UserDefault: could not read %s (%s); could not keep it aside (%s) and started from defaults",
                filePath_.c_str(), reason.c_str(), std::strerror(errno));
        }
        return;
    }

    for (const tinyxml2::XMLElement* e = root->FirstChildElement("entry"); e;
         e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        const char* type = e->Attribute("type");
        if (!key || !type) {
            log("UserDefault: %s line %d: an entry without key or type, skipped", filePath_.c_str(),
                e->GetLineNum());
            continue;
        }
        const char* text = e->GetText();
        entries_[key] = Entry{type, text ? text : ""};
    }
}

const std::string* UserDefault::findText(const std::string& key, const char* type) {
    ensureLoaded();
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.type != type)
        return nullptr;
    return &it->second.text;
}

void UserDefault::set(const std::string& key, const char* type, std::string text) {
    ensureLoaded();
    Entry& entry = entries_[key];
    entry.type = type;
    entry.text = std::move(text);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const std::string* text = findText(key, kString);
    return text ? *text : defaultValue;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::string* text = findText(key, kBool);
    if (text && *text == "true")
        return true;
    if (text && *text == "false")
        return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::string* text = findText(key, kInt);
    int value = 0;
    return text && parseInt(*text, &value) ? value : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const std::string* text = findText(key, kFloat);
    float value = 0.f;
    return text && parseFloat(*text, &value) ? value : defaultValue;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, kString, value);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, kBool, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, kInt, std::to_string(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, kFloat, formatFloat(value));
}

bool UserDefault::hasKey(const std::string& key) {
    ensureLoaded();
    return entries_.count(key) != 0;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    entries_.erase(key);
}

void UserDefault::setAfterFlush(std::function<void()> callback) {
    afterFlush() = std::move(callback);
}

bool UserDefault::flush() {
    ensureLoaded();
    if (filePath_.empty()) {
        log("UserDefault: no data folder; the records were not written");
        return false;
    }

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefault>\n";
    for (const auto& [key, entry] : entries_) {
        xml += "    <entry key=\"" + escapeAttribute(key) + "\" type=\"" + escapeAttribute(entry.type) +
               "\">" + escapeText(entry.text) + "</entry>\n";
    }
    xml += "</userDefault>\n";

    // Write aside, make it durable, then swap it in: the file is always the old or the new records.
    static unsigned counter = 0;
    const std::string temp =
        filePath_ + kTempMarker + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const auto fail = [&](const char* what, int error, bool removeTemp) {
        if (removeTemp)
            ::unlink(temp.c_str());
        log("UserDefault: could not write %s (%s: %s); the old records are kept", filePath_.c_str(), what,
            std::strerror(error));
        return false;
    };

    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return fail("create", errno, false);
    if (!writeAll(fd.get(), xml))
        return fail("write", errno, true);
    if (::fsync(fd.get()) != 0)
        return fail("sync", errno, true);
    if (!fd.close())
        return fail("close", errno, true);
    if (::rename(temp.c_str(), filePath_.c_str()) != 0)
        return fail("rename", errno, true);

    UniqueFd dir(::open(folderOf(filePath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        // The new file is in place; only its survival of a power loss is uncertain.
        log("UserDefault: could not sync the folder of %s (%s)", filePath_.c_str(), std::strerror(errno));
    }
    if (afterFlush())
        afterFlush()();
    return true;
}

}  // namespace engine

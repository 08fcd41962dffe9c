/*
 * Keeps typed records in memory, read from an XML file on first use and written back whole by
 * flush. The first access fixes the path, locks the folder, reads the file and fills entries_;
 * getters and setters then touch memory only, so a change lasts beyond the run only after a flush.
 * A file that cannot be read is moved aside, with whatever whole entries could be saved from it. A
 * non-empty writeBlock_ means that the file on disk must not be replaced, and flush refuses while
 * it is set.
 */
#include "engine/UserDefault.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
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
// writeFile spells this name out in its own text, so both must change together, or the next load
// takes the file for a foreign one.
constexpr const char* kRootName = "userDefault";
// Between the file's name and the process number: writeFile builds names with it and
// removeStaleTemporaries recognises them by it.
constexpr const char* kTempMarker = ".tmp-";
constexpr const char* kLockSuffix = ".lock";

// These names are stored in the file as each entry's type. Renaming one would make the getters
// answer with defaults for records saved before.
constexpr const char* kString = "string";
constexpr const char* kBool = "bool";
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";

// Owns one file descriptor, with a negative number for none. It cannot be copied, or two owners
// would close the same number.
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
        // Given up before closing, so that the destructor does not close the number again; by then
        // it may belong to another file.
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// "a.xml" gives ".", "/a.xml" gives "/" and "/d/a.xml" gives "/d".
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

// lstat does not follow links, so a link to nothing still counts as a name in use.
bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Strict numbers: the whole text, no spaces; a leading '+' is allowed as people write it.
const char* numberStart(const std::string& text) {
    const char* begin = text.c_str();
    // from_chars takes no leading '+'. "+5" is read from the 5, while "+-5" keeps its plus and is
    // refused later.
    if (*begin == '+' && begin[1] != '-')
        ++begin;
    return begin;
}

// Leaves *out alone unless the whole text is an int. "12a" fails because reading stops before the
// end, and an empty text because there is nothing to read.
bool parseInt(const std::string& text, int* out) {
    const char* begin = numberStart(text);
    const char* end = text.c_str() + text.size();
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || ptr != end)
        return false;
    // Read as long long first, so that 3000000000 arrives whole and is refused here for being
    // above INT_MAX.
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
    // strtof sets errno only on trouble, so an old value has to be cleared. ERANGE with an
    // infinite result is an overflow such as 1e99; a written "inf" raises no error and is
    // accepted, and so is a value merely too small.
    errno = 0;
    char* stop = nullptr;
    value = std::strtof(begin, &stop);
    if (stop != end || (errno == ERANGE && std::isinf(value)))
        return false;
#else
    // from_chars ignores the locale, so the decimal sign is a point everywhere; a number beyond
    // the range of float comes back as an error.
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
    // Nine significant digits identify any 32-bit float, so the last round is exact at the latest;
    // 0.1f already stops at one digit. NaN is answered above because it never equals itself and
    // would run through all the rounds.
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

// A tab (9) becomes "&#x9;" and 31 becomes "&#x1F;"; the first digit is left out when it would be
// zero.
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
        // Unsigned, or the bytes of UTF-8 text from 0x80 up could be negative and pass for control
        // characters below.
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
    // Two spaces are written as "&#x20;" and a plain space: one reference is enough to make the
    // reader keep the text. An empty value is left out of this, since readEntry turns an element
    // without text back into an empty string.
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

UserDefault::IoHook& ioHook() {
    static UserDefault::IoHook hook;
    return hook;
}

// Every system call on the records goes through here first, so that tests can make any of them fail.
bool injectFault(UserDefault::IoStep step, const std::string& path) {
    const UserDefault::IoHook& hook = ioHook();
    if (!hook)
        return false;
    const int error = hook(step, path);
    if (error == 0)
        return false;
    // Callers look at errno after a true result just as after a failed system call, so both take
    // the same path.
    errno = error;
    return true;
}

bool writeAll(int fd, const std::string& data, const std::string& path) {
    size_t done = 0;
    while (done < data.size()) {
        if (injectFault(UserDefault::IoStep::Write, path))
            return false;
        // write may take less than it was given: if 60 of 100 bytes go through, the next round
        // offers the other 40. An interrupted call has written nothing and is repeated.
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

// Reads at most `limit` + 1 bytes, so that an endless file ends here too.
bool readAtMost(int fd, size_t limit, const std::string& path, std::string* out) {
    char buffer[16384];
    // The one byte over the limit lets the caller tell a file of exactly that size from a larger
    // one. A true result therefore does not mean that the end was reached; the size has to be
    // compared with the limit.
    while (out->size() <= limit) {
        if (injectFault(UserDefault::IoStep::Read, path))
            return false;
        const size_t want = std::min(sizeof buffer, limit + 1 - out->size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out->append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// The file a chain of symbolic links ends at (the path itself when it is no link), so that a flush replaces
// the target and keeps the link. Empty when the chain loops.
std::string resolveLinks(std::string path) {
    // The cap on hops is what detects a loop.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A name that does not exist is returned as well, so a link to a file not yet made leads
        // to the place where writeFile creates it.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return path;
        // readlink adds no terminating zero, so the length it returned is used.
        const std::string next(target, static_cast<size_t>(n));
        // A relative target counts from the folder of the link: "/d/a.xml" pointing at "b.xml"
        // leads to "/d/b.xml".
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    return {};
}

// Completes the words "it is ..." in a log line, for modes already known not to be a regular file.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// What reading the records file found.
struct FileRead {
    enum Kind { Missing, Data, Unusable } kind = Missing;
    std::string data;
    std::string reason;  // why it is unusable
    std::string aside;   // what to keep aside when it is: the file, or the link to something that is no file
};

// Sorts what is on disk into three cases. Only a file that is not there counts as Missing, the
// normal state of a first run; any other failure is Unusable, so that load deals with the file
// before a flush could replace it.
FileRead readRecordsFile(const std::string& path) {
    FileRead result;
    const auto unusable = [&](std::string reason, const std::string& aside) {
        result.kind = FileRead::Unusable;
        result.reason = std::move(reason);
        result.aside = aside;
        return result;
    };
    const std::string target = resolveLinks(path);
    if (target.empty())
        return unusable(std::strerror(ELOOP), path);
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return result;
        return unusable(std::strerror(errno), target);
    }
    // Never open anything but a regular file: a FIFO would block, a device could be endless. A link to one
    // is kept aside itself; what it points at is not ours.
    if (!S_ISREG(st.st_mode))
        return unusable(std::string("it is ") + kindOf(st.st_mode), path);
    if (injectFault(UserDefault::IoStep::Open, target))
        return unusable(std::strerror(errno), target);
    // The name may stand for something else since the stat above: O_NONBLOCK keeps the open from
    // waiting on a FIFO, and O_NOFOLLOW fails on a link.
    UniqueFd fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (fd.get() < 0)
        return unusable(std::strerror(errno), target);
    // Asked again of the open descriptor, which from here on stays the same file whatever happens
    // to its name.
    if (::fstat(fd.get(), &st) != 0)
        return unusable(std::strerror(errno), target);
    if (!S_ISREG(st.st_mode))
        return unusable(std::string("it is ") + kindOf(st.st_mode), target);
    const std::string tooLarge = "larger than " + std::to_string(UserDefault::kMaxFileBytes) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > UserDefault::kMaxFileBytes)
        return unusable(tooLarge, target);
    if (!readAtMost(fd.get(), UserDefault::kMaxFileBytes, target, &result.data))
        return unusable(std::strerror(errno), target);
    // The file can have grown since its size was taken, so the bytes actually read are counted
    // too.
    if (result.data.size() > UserDefault::kMaxFileBytes)
        return unusable(tooLarge, target);
    result.kind = FileRead::Data;
    return result;
}

template <class Entries, class Entry>
bool readEntry(const tinyxml2::XMLElement* e, Entries* entries) {
    // False only without a key or a type. A key that comes twice keeps its last entry, and the
    // type is taken as written, even one that no getter asks for.
    const char* key = e->Attribute("key");
    const char* type = e->Attribute("type");
    if (!key || !type)
        return false;
    const char* text = e->GetText();
    (*entries)[key] = Entry{type, text ? text : ""};
    return true;
}

// A file cut off (or damaged) part-way: the whole entries in front of the damage, each parsed on its own.
template <class Entries, class Entry>
Entries salvageEntries(const std::string& data) {
    Entries entries;
    // Entries are looked for only behind the root's opening tag; without a complete one there is
    // nothing to save.
    size_t pos = data.find(std::string("<") + kRootName);
    if (pos == std::string::npos || (pos = data.find('>', pos)) == std::string::npos)
        return entries;
    for (++pos;;) {
        // The next tag has to open an entry. The root's closing tag, a half-written tag or
        // anything else ends the search, so nothing behind the damage is picked up.
        const size_t start = data.find('<', pos);
        if (start == std::string::npos || data.compare(start, 7, "<entry ") != 0)
            break;
        // escapeAttribute writes '>' as a reference, so in a file written here the first one ends
        // the tag and cannot be part of a key.
        const size_t close = data.find('>', start);
        if (close == std::string::npos)
            break;
        size_t end = std::string::npos;
        // An entry closed within its own tag ends right here; any other ends behind its closing
        // tag. If the data stops before that, the entry was cut off and is not used.
        if (data[close - 1] == '/') {
            end = close + 1;
        } else if (const size_t tag = data.find("</entry>", close); tag != std::string::npos) {
            end = tag + std::strlen("</entry>");
        }
        if (end == std::string::npos)
            break;
        tinyxml2::XMLDocument doc;
        if (doc.Parse(data.data() + start, end - start) != tinyxml2::XML_SUCCESS || !doc.RootElement())
            break;
        // An entry without key or type is passed over, and the search goes on behind it.
        readEntry<Entries, Entry>(doc.RootElement(), &entries);
        pos = end;
    }
    return entries;
}

// A flush killed half-way leaves its temporary behind; remove those of processes that are gone.
void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    // Names have the form written by writeFile: prefix, process number, '-', counter. What does
    // not fit the form is left alone, and a folder that cannot be listed ends the loop without a
    // word.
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
        // Signal 0 delivers nothing and only asks whether the process exists; EPERM means that it
        // does, under another user. Our own number counts as gone: this process is loading and not
        // writing, so such a file was left by an earlier process with the same number.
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
    // The stamp is only exact to the second, so a name already taken gets "-1", then "-2", until
    // one is free.
    for (int n = 1; pathExists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Kept apart from the instance, so the callback stays set across a reset.
std::function<void()>& afterFlush() {
    static std::function<void()> callback;
    return callback;
}

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

}  // namespace

// Creating the instance reads nothing yet, which leaves room to call setFilePath before the first
// access.
UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new UserDefault());
    return slot.get();
}

// Drops the records without a flush, so unsaved changes are lost, and releases the lock through
// the destructor. Pointers from getInstance are dead afterwards.
void UserDefault::reset() {
    instanceSlot().reset();
}

UserDefault::~UserDefault() {
    releaseLock();
}

void UserDefault::setIoHook(IoHook hook) {
    ioHook() = std::move(hook);
}

void UserDefault::setFilePath(const std::string& path) {
    // The lock belongs to the old path. Records not yet flushed are dropped, and the next access
    // loads from the new one.
    releaseLock();
    filePath_ = path;
    loaded_ = false;
    entries_.clear();
    writeBlock_.clear();
}

std::string UserDefault::getFilePath() const {
    if (!filePath_.empty())
        return filePath_;
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    // Joined as they are, so the folder has to end with its own slash. An empty result means that
    // the records live in memory only.
    return folder.empty() ? std::string() : folder + kFileName;
}

void UserDefault::ensureLoaded() {
    if (loaded_)
        return;
    // One attempt for each path: a load that failed is not repeated at every access. The path is
    // fixed here too, so later reads and writes go to the same file.
    loaded_ = true;
    filePath_ = getFilePath();
    load();
}

void UserDefault::releaseLock() {
    if (lockFd_ >= 0)
        ::close(lockFd_);  // closing drops the lock
    lockFd_ = -1;
}

// Held from loading to the end of the program, so that two programs cannot both read, change and write.
bool UserDefault::lockDataFolder() {
    // The lock sits on a file of its own because a flush replaces the records file, and a lock on
    // that would stay with the replaced one. False means only that another program holds it; true
    // also covers folders where no lock could be had.
    const std::string lockPath = filePath_ + kLockSuffix;
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lockFd_ < 0) {
        // No folder (the flush will say so) or one where nothing can be made: nothing to share either.
        if (errno != ENOENT && errno != ENOTDIR)
            log("UserDefault: could not lock %s (%s); writing without a lock", lockPath.c_str(),
                std::strerror(errno));
        return true;
    }
    int result = 0;
    while ((result = ::flock(lockFd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0)
        return true;
    // Saved first, as closing the descriptor may change errno.
    const int error = errno;
    releaseLock();
    if (error != EWOULDBLOCK) {
        log("UserDefault: could not lock %s (%s); writing without a lock", lockPath.c_str(),
            std::strerror(error));
        return true;
    }
    return false;
}

// Moves an unreadable file out of the way, so that the next flush writes a new one instead of
// replacing it. `salvaged` only shapes the log line: 1 gives "kept the 1 whole entry in front of
// the damage".
void UserDefault::keepAside(const std::string& path, const std::string& reason, size_t salvaged) {
    const std::string kept = salvaged == 0 ? std::string("started from defaults")
                                           : "kept the " + std::to_string(salvaged) +
                                                 (salvaged == 1 ? " whole entry" : " whole entries") +
                                                 " in front of the damage";
    // load clears the block before locking, so one that is set by now comes from the lock.
    if (!writeBlock_.empty()) {
        // Another program owns the folder: leave its file where it is.
        log("UserDefault: could not read %s (%s); %s", path.c_str(), reason.c_str(), kept.c_str());
        return;
    }
    const std::string aside = corruptName(path);
    if (!injectFault(IoStep::Rename, path) && ::rename(path.c_str(), aside.c_str()) == 0) {
        log("UserDefault: could not read %s (%s); kept it as %s and %s", path.c_str(), reason.c_str(),
            aside.c_str(), kept.c_str());
        return;
    }
    // The file is still in its place, so the block is what keeps flush from writing over it.
    const int error = errno;
    writeBlock_ = path + " could not be read and is not written over";
    log("UserDefault: could not read %s (%s); could not keep it aside (%s), so the records of this run are "
        "not written",
        path.c_str(), reason.c_str(), std::strerror(error));
}

void UserDefault::load() {
    entries_.clear();
    writeBlock_.clear();
    writeBlockLogged_ = false;
    if (filePath_.empty()) {
        log("UserDefault: no data folder; records are kept in memory only");
        return;
    }
    // The lock comes before the reading, so that no other holder can change the file between this
    // load and a later flush. Without it the records are still read, but the leftovers in the
    // folder are not touched.
    if (!lockDataFolder()) {
        writeBlock_ = "another running copy of the game holds " + folderOf(filePath_);
        log("UserDefault: another running copy of the game holds %s; this one reads the records there but "
            "keeps its changes in memory",
            folderOf(filePath_).c_str());
    } else {
        // writeFile puts its temporaries beside the target of a link, so that is where leftovers
        // are looked for.
        const std::string target = resolveLinks(filePath_);
        removeStaleTemporaries(target.empty() ? filePath_ : target);
    }

    const FileRead read = readRecordsFile(filePath_);
    // Nothing is blocked in this case: the first flush creates the file.
    if (read.kind == FileRead::Missing)
        return;
    if (read.kind == FileRead::Unusable) {
        keepAside(read.aside, read.reason, 0);
        return;
    }
    const std::string& data = read.data;
    const std::string target = resolveLinks(filePath_);

    tinyxml2::XMLDocument doc;
    std::string reason;
    const tinyxml2::XMLElement* root = nullptr;
    bool damaged = false;
    if (data.empty()) {
        reason = "empty file";
    } else if (doc.Parse(data.data(), data.size()) != tinyxml2::XML_SUCCESS) {
        reason = doc.ErrorStr() && doc.ErrorStr()[0] ? doc.ErrorStr() : doc.ErrorName();
        // Only a file that failed to parse is searched for entries; an empty one has none, and one
        // with another root is not ours.
        damaged = true;
    } else if (!(root = doc.RootElement()) || std::strcmp(root->Name(), kRootName) != 0) {
        reason = std::string("not a ") + kRootName + " document";
    }
    if (!reason.empty()) {
        if (damaged)
            entries_ = salvageEntries<Entries, Entry>(data);
        // The target is moved and not the link, so a later flush still writes through the link.
        keepAside(target, reason, entries_.size());
        return;
    }

    // Children with other names are passed over. They are gone after the next flush, which writes
    // nothing but entries_.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("entry"); e;
         e = e->NextSiblingElement("entry")) {
        if (!readEntry<Entries, Entry>(e, &entries_)) {
            log("UserDefault: %s line %d: an entry without key or type, skipped", filePath_.c_str(),
                e->GetLineNum());
        }
    }
}

bool UserDefault::isWritable() {
    ensureLoaded();
    // Tells whether a flush would be tried, not whether the disk will take it.
    return !filePath_.empty() && writeBlock_.empty();
}

// Batches nest by counting: with two open, flush only notes that it is due, the end of the inner
// one brings the count to 1, and the end of the outer one writes once.
UserDefault::Batch::Batch() {
    UserDefault* store = getInstance();
    store->ensureLoaded();
    ++store->batchDepth_;
}

UserDefault::Batch::~Batch() {
    // The instance may have been reset meanwhile; a fresh one has no batch open and nothing due.
    UserDefault* store = getInstance();
    if (store->batchDepth_ == 0 || --store->batchDepth_ > 0)
        return;
    // Cleared before the flush, and nothing is written when none was asked for. The result has
    // nowhere to go; failures show in the log.
    if (std::exchange(store->flushDue_, false))
        store->flush();
}

// Null both for a missing key and for one stored under another type, so an int read as a float
// gives the default. The pointer leads into entries_ and must not be kept across a change.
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
    // The type is replaced along with the text, so a key can change its type by being set again.
    entry.type = type;
    entry.text = std::move(text);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const std::string* text = findText(key, kString);
    return text ? *text : defaultValue;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::string* text = findText(key, kBool);
    // Only these two exact texts count; "1" or "True" gives the default.
    if (text && *text == "true")
        return true;
    if (text && *text == "false")
        return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::string* text = findText(key, kInt);
    int value = 0;
    // A text that is no valid number gives the default too, without a log line.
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
    // True for any type, so a getter for another type can still answer with its default.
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
    // True here means accepted, not written: the batch writes when it ends.
    if (batchDepth_ > 0) {
        flushDue_ = true;
        return true;
    }
    if (filePath_.empty()) {
        log("UserDefault: no data folder; the records were not written");
        return false;
    }
    if (!writeBlock_.empty()) {
        // Logged once after each load, since a game may flush often while the block lasts.
        if (!std::exchange(writeBlockLogged_, true))
            log("UserDefault: the records were not written (%s)", writeBlock_.c_str());
        return false;
    }
    return writeFile();
}

bool UserDefault::writeFile() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefault>\n";
    for (const auto& [key, entry] : entries_) {
        xml += "    <entry key=\"" + escapeAttribute(key) + "\" type=\"" + escapeAttribute(entry.type) +
               "\">" + escapeText(entry.text) + "</entry>\n";
    }
    xml += "</userDefault>\n";

    // Returns false, so that a failing step can log and leave in one statement.
    const auto fail = [&](const char* what, int error) {
        log("UserDefault: could not write %s (%s: %s); the old records are kept", filePath_.c_str(), what,
            std::strerror(error));
        return false;
    };
    // A link is kept: its target is what gets replaced.
    const std::string target = resolveLinks(filePath_);
    if (target.empty())
        return fail("resolve", ELOOP);

    // Write aside, make it durable, then swap it in: the file is always the old or the new records.
    static unsigned counter = 0;
    // The process number tells removeStaleTemporaries whose file it is, and the counter keeps the
    // names of one process apart. Being in the target's folder keeps both on one file system,
    // which rename needs.
    const std::string temp =
        target + kTempMarker + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    // The error is handed over as a value, taken before unlink can change errno.
    const auto failAndRemove = [&](const char* what, int error) {
        ::unlink(temp.c_str());
        return fail(what, error);
    };

    if (injectFault(IoStep::CreateTemp, temp))
        return fail("create", errno);
    // O_EXCL fails if the name is taken. That file is not the one made here, so a failure at this
    // step removes nothing.
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return fail("create", errno);
    if (!writeAll(fd.get(), xml, temp))
        return failAndRemove("write", errno);
    // Synced before the rename, or a power loss could leave the new name on a file whose contents
    // never reached the disk.
    if (injectFault(IoStep::Sync, temp) || ::fsync(fd.get()) != 0)
        return failAndRemove("sync", errno);
    // Some file systems report a failed write only on closing, so this is checked while the old
    // file is still in place.
    if (injectFault(IoStep::Close, temp) || !fd.close())
        return failAndRemove("close", errno);
    if (injectFault(IoStep::Rename, target) || ::rename(temp.c_str(), target.c_str()) != 0)
        return failAndRemove("rename", errno);

    // The rename is a change to the folder, which has to be synced for itself. A failure here is
    // logged but does not fail the flush.
    const std::string folder = folderOf(target);
    const bool opened = !injectFault(IoStep::OpenFolder, folder);
    UniqueFd dir(opened ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    if (dir.get() < 0 || injectFault(IoStep::SyncFolder, folder) || ::fsync(dir.get()) != 0) {
        // The new file is in place; only its survival of a power loss is uncertain.
        log("UserDefault: could not sync the folder of %s (%s)", filePath_.c_str(), std::strerror(errno));
    }
    // Runs only after the new file is in place, not for a flush that failed, was blocked or was
    // put off by a batch.
    if (afterFlush())
        afterFlush()();
    return true;
}

}  // namespace engine

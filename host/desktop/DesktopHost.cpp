#include "host/desktop/DesktopHost.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "engine/Log.h"
#include "host/desktop/AdPlaceholder.h"

namespace {

constexpr const char* kTag = "DesktopHost";
constexpr int kPromptPlacement = 4;  // the icon-ad placement the share prompt asks for

// Length of the well-formed UTF-8 sequence at the start of text, 0 when there is none.
std::size_t utf8SequenceLength(std::string_view text) {
    // Reads the first byte without a size check, so text must not be empty; quote() calls this
    // only while bytes remain.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms, and 0x80 to 0xBF
    // because they are continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07u, smallest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop could read past
    // the view.
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: for E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // The byte pattern alone is not enough: E0 80 80 decodes to 0, below the 0x800 a three-byte
    // form needs, ED A0 80 is the surrogate 0xD800, and F4 90 80 80 is 0x110000, past the last
    // code point.
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

void appendHexByte(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

// Joins arguments that are already text: "12" and "0" for reportScore give reportScore(12, 0).
// Strings must come through quote() first, as nothing is escaped here.
std::string call(const char* method, std::initializer_list<std::string> args = {}) {
    std::string line(method);
    line += '(';
    bool first = true;
    for (const std::string& arg : args) {
        if (!first)
            line += ", ";
        line += arg;
        first = false;
    }
    line += ')';
    return line;
}

// A shared text on the clipboard is the desktop's share sheet; without a video subsystem there is none.
void copyToClipboard(std::string_view text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    // The copy supplies the terminating null that a string_view does not promise and SDL needs.
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0)
        engine::platformLog(kTag, "The clipboard did not take the text: %s", SDL_GetError());
}

}  // namespace

bool DesktopHost::setLogPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The old file is closed before the new one is opened, and if opening fails log_ stays null,
    // which is how write() knows to drop lines.
    log_.reset();
    if (path.empty())
        return true;
    log_.reset(std::fopen(path.c_str(), "w"));
    if (!log_) {
        engine::platformLog(kTag, "Cannot write the host log %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void DesktopHost::setCanAdRectSplashShow(bool answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    canAdRectSplashShow_ = answer;
}

void DesktopHost::logReport(std::string_view report) {
    write("<- " + std::string(report));
}

void DesktopHost::logCall(std::string_view call) {
    write(std::string(call));
}

std::string DesktopHost::quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    // The loop has no step of its own because a character may take one to four bytes; each path
    // advances i itself.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = utf8SequenceLength(text.substr(i));
            if (length > 0) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                // Just one byte is consumed, so a good character right after a bad byte is still
                // found: FF C3 A9 becomes \xff followed by the two bytes of é unchanged.
                appendHexByte(out, byte);
                ++i;
            }
            continue;
        }
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F)
                    appendHexByte(out, byte);
                else
                    out += static_cast<char>(byte);
        }
        ++i;
    }
    out += '"';
    return out;
}

void DesktopHost::write(const std::string& line) {
    // Held over both the print and the flush, so lines from two threads cannot mix.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!log_)
        return;
    // Flushed at once, so the log is whole however the program ends.
    if (std::fprintf(log_.get(), "%s\n", line.c_str()) < 0 || std::fflush(log_.get()) != 0)
        engine::platformLog(kTag, "Writing the host log failed: %s", std::strerror(errno));
}

void DesktopHost::launchTwitter(std::string_view text) {
    write(call("launchTwitter", {quote(text)}));
    copyToClipboard(text);
}

void DesktopHost::launchTwitterWithImage(std::string_view text, std::string_view image) {
    // The image is only named in the log; the clipboard gets the text alone.
    write(call("launchTwitterWithImage", {quote(text), quote(image)}));
    copyToClipboard(text);
}

void DesktopHost::launchReview() {
    write(call("launchReview"));
}

bool DesktopHost::getCanAdRectSplashShow() {
    // Must come before the lock below: write() takes the same mutex and would deadlock if this
    // thread already held it.
    write(call("getCanAdRectSplashShow"));
    std::lock_guard<std::mutex> lock(mutex_);
    return canAdRectSplashShow_;
}

void DesktopHost::showIconAd(int placement) {
    write(call("showIconAd", {std::to_string(placement)}));
    bool simulated = false;
    {
        // The flag is copied and the lock released before the scene is touched, so a host call
        // made from there can still write its line.
        std::lock_guard<std::mutex> lock(mutex_);
        simulated = canAdRectSplashShow_;
    }
    if (!simulated)
        return;
    // The prompt asks for its placement when it opens and the ending's again when it closes: the phone's
    // rectangle comes and goes with it.
    if (placement == kPromptPlacement)
        desktop_ad::showPlaceholder();
    else
        desktop_ad::hidePlaceholder();
}

void DesktopHost::showAdSplash(int kind) {
    write(call("showAdSplash", {std::to_string(kind)}));
}

void DesktopHost::showAllLeaderBoard() {
    write(call("showAllLeaderBoard"));
}

void DesktopHost::showLeaderBoard(int board) {
    write(call("showLeaderBoard", {std::to_string(board)}));
}

void DesktopHost::reportScore(int score, int board) {
    write(call("reportScore", {std::to_string(score), std::to_string(board)}));
}

void DesktopHost::reportAchievement(int id) {
    write(call("reportAchievement", {std::to_string(id)}));
}

void DesktopHost::sendStartTracking(int id) {
    write(call("sendStartTracking", {std::to_string(id)}));
}

void DesktopHost::sendClearTracking(int id) {
    write(call("sendClearTracking", {std::to_string(id)}));
}

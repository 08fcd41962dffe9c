#include "host/web/WebHost.h"

#include <emscripten.h>

#include <string>

#include "Native/NativeInterface.h"
#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"

// clang-format off
EM_JS(void, quillora_share_text, (const char* text), {
    // The page's own address goes with the text: on the web it is where the game is.
    var page = location.origin + location.pathname;
    var t = UTF8ToString(text);
    var copy = function() {
        if (!navigator.clipboard || !navigator.clipboard.writeText) {
            console.warn("quillora: no share sheet and no clipboard here");
            return;
        }
        navigator.clipboard.writeText(t ? t + " " + page : page).then(function() {
            console.log("quillora: the share text is on the clipboard");
        }, function(e) {
            console.warn("quillora: the clipboard did not take the text: " + e);
        });
    };
    if (navigator.share) {
        navigator.share(t ? {text: t, url: page} : {url: page}).catch(function(e) {
            // The player closing the sheet is no reason to copy; a sheet that cannot open is.
            if (e && e.name !== "AbortError") copy();
        });
    } else {
        copy();
    }
});

EM_JS(void, quillora_show_video_card, (), {
    if (Module.showVideoCard) {
        Module.showVideoCard();
    } else {
        // A page without the card: the video plays unseen for a second.
        setTimeout(function() { Module._quillora_video_result(1); }, 1000);
    }
});
// clang-format on

namespace {

constexpr const char* kReportsKey = "WebHost reports";

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

// The page's card calls this when it closes.
extern "C" EMSCRIPTEN_KEEPALIVE void quillora_video_result(int watched) {
    if (auto* host = dynamic_cast<WebHost*>(NativeInterface::getHost()))
        host->videoFinished(watched != 0);
}

WebHost::~WebHost() {
    if (engine::Scheduler* s = scheduler())
        s->unschedule(kReportsKey, this);
}

void WebHost::share(std::string_view text) {
    // The game has no text of its own for a platform without a store page; the page's address is shared then.
    quillora_share_text(std::string(text).c_str());
}

void WebHost::launchTwitter(std::string_view text) {
    logCall("launchTwitter(" + quote(text) + ")");
    share(text);
}

void WebHost::launchTwitterWithImage(std::string_view text, std::string_view image) {
    logCall("launchTwitterWithImage(" + quote(text) + ", " + quote(image) + ")");
    share(text);
}

bool WebHost::getIsVideoAvailable() {
    logCall("getIsVideoAvailable()");
    return true;
}

bool WebHost::showAdVideo() {
    logCall("showAdVideo()");
    if (!playing_) {
        playing_ = true;
        quillora_show_video_card();
    }
    return true;
}

void WebHost::videoFinished(bool watched) {
    if (!playing_)
        return;
    playing_ = false;
    engine::Scheduler* s = scheduler();
    if (!s)
        return;
    s->scheduleOnce([this, watched](float) { deliverReports(watched); }, this, 0.f, kReportsKey);
}

void WebHost::deliverReports(bool watched) {
    // Written before each report acts, so the host log shows the report ahead of what it leads to.
    if (watched) {
        logReport("didVideoAdShowFinish(true)");
        VideoAdUtil_Android::nativeDidVideoAdShowFinish(true);
    }
    logReport("reportVideoAdClosed()");
    VideoAdUtil_Android::nativeReportVideoAdClosed();
}

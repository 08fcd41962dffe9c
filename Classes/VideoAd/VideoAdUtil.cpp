#include "VideoAd/VideoAdUtil.h"

VideoAdUtil* VideoAdUtil::_sharedVideoAdUtil = nullptr;

VideoAdUtil* VideoAdUtil::getInstance() {
    if (!_sharedVideoAdUtil) {
        // Lives until the process ends, like a platform's static object.
        static VideoAdUtil fallback;
        _sharedVideoAdUtil = &fallback;
    }
    return _sharedVideoAdUtil;
}

void VideoAdUtil::share() {
    _sharedVideoAdUtil = this;
}

bool VideoAdUtil::showAdVideo(VideoAdDelegate*) {
    return false;
}

void VideoAdUtil::setDelegate(VideoAdDelegate*) {}

void VideoAdUtil::destroyDelegate() {}

bool VideoAdUtil::getIsVideoAvailable() {
    return false;
}

void VideoAdUtil::reportVideoAdAvailable() {}

void VideoAdUtil::didVideoAdShowFinish(bool) {}

void VideoAdUtil::reportVideoAdClosed() {}

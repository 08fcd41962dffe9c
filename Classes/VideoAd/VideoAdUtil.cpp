#include "VideoAd/VideoAdUtil.h"

// getInstance() lives beside the platform object (VideoAdUtil_Android.cpp): whatever asks for the shared
// object then links that object in, and with it the host's native report entry points.

VideoAdUtil* VideoAdUtil::_sharedVideoAdUtil = nullptr;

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

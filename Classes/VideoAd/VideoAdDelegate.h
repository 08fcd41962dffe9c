// Who receives the rewarded video's reports: the overlay that asked for the video.
#pragma once

class VideoAdDelegate {
public:
    virtual ~VideoAdDelegate() = default;
    // The host has a video ready.
    virtual void onReportVideoAdAvailable() {}
    // The video was watched to the end.
    virtual void showVideoAdCallbackDidFinishVideoSucceeded() = 0;
    // The video screen was closed.
    virtual void onReportVideoAdClosed() {}
};

// The rewarded video as the game sees it: ask whether one is available, ask the host to play one, and get
// the host's three reports handed to one delegate. This base plays nothing and never has a video; the
// platform object (VideoAdUtil_Android) makes itself the shared one when the game's library is loaded.
#pragma once

class VideoAdDelegate;

class VideoAdUtil {
public:
    virtual ~VideoAdUtil() = default;

    // The shared object: the platform object once the library is loaded.
    static VideoAdUtil* getInstance();
    // Makes this object the shared one (not owned; it must outlive its use).
    void share();

    // Registers the delegate and asks the host to play a video; the host's answer (callers ignore it).
    virtual bool showAdVideo(VideoAdDelegate* delegate);
    virtual void setDelegate(VideoAdDelegate* delegate);
    virtual void destroyDelegate();
    virtual bool getIsVideoAvailable();
    // The host's reports, handed on to the delegate by a platform object.
    virtual void reportVideoAdAvailable();
    virtual void didVideoAdShowFinish(bool succeeded);
    virtual void reportVideoAdClosed();

protected:
    static VideoAdUtil* _sharedVideoAdUtil;
};

// The rewarded video as the game sees it. This base plays nothing and never has a video ready; a platform
// that can play videos makes its own object the shared one with share().
#pragma once

class VideoAdDelegate;

class VideoAdUtil {
public:
    virtual ~VideoAdUtil() = default;

    // The shared object; the plain base until a platform shares its own.
    static VideoAdUtil* getInstance();
    // Makes this object the shared one (not owned; it must outlive its use).
    void share();

    // Whether the host started a video; the base starts none.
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

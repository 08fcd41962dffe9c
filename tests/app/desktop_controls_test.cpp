// The desktop's keys and game controllers: what each key and button means, a controller plugged in while the
// game runs (SDL's virtual joystick), its south button as the finger and its start button as the pause, and
// the finger lifted when the controller goes; full screen and the window's icon on a real SDL window.
#include "app/DesktopControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InputMapper.h"
#include "app/WindowRunner.h"
#include "tests/support/Paths.h"

namespace {

using app::DesktopAction;
using engine::TouchPhase;

// Key and modifiers are judged together. Return and the keypad's Enter mean full screen only with
// an Alt key, either one, so plain Return and Ctrl+Return give None, while M mutes with Shift held
// as well. The last rows are near misses that must stay without an action.
TEST(DesktopKeys, EachKeyHasItsAction) {
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        DesktopAction action;
    } cases[] = {
        {SDLK_SPACE, KMOD_NONE, DesktopAction::Finger},
        {SDLK_UP, KMOD_NONE, DesktopAction::Finger},
        {SDLK_w, KMOD_NONE, DesktopAction::Finger},
        {SDLK_p, KMOD_NONE, DesktopAction::Pause},
        {SDLK_ESCAPE, KMOD_NONE, DesktopAction::Back},
        {SDLK_m, KMOD_NONE, DesktopAction::Mute},
        {SDLK_m, KMOD_LSHIFT, DesktopAction::Mute},
        {SDLK_F11, KMOD_NONE, DesktopAction::FullScreen},
        {SDLK_RETURN, KMOD_LALT, DesktopAction::FullScreen},
        {SDLK_RETURN, KMOD_RALT, DesktopAction::FullScreen},
        {SDLK_KP_ENTER, KMOD_LALT, DesktopAction::FullScreen},
        {SDLK_RETURN, KMOD_NONE, DesktopAction::None},
        {SDLK_RETURN, KMOD_LCTRL, DesktopAction::None},
        {SDLK_a, KMOD_NONE, DesktopAction::None},
        {SDLK_F10, KMOD_NONE, DesktopAction::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::keyAction(c.key, c.mod), c.action) << SDL_GetKeyName(c.key) << " mod " << c.mod;
}

TEST(DesktopKeys, ControllerButtons) {
    EXPECT_EQ(app::controllerButtonAction(SDL_CONTROLLER_BUTTON_A), DesktopAction::Finger);
    EXPECT_EQ(app::controllerButtonAction(SDL_CONTROLLER_BUTTON_START), DesktopAction::Pause);
    // A sample of the remaining buttons, Back among them: unlike the Escape key, it has no action.
    for (Uint8 other : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_BACK,
                        SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_DPAD_UP})
        EXPECT_EQ(app::controllerButtonAction(other), DesktopAction::None) << int(other);
}

// One call of the mapper's touch callback; the position is left out because no test here looks at
// it.
struct Phase {
    TouchPhase phase;
    int finger;
};

// Controls wired as the window wires them: finger sources into a real input mapper, the rest counted.
class DesktopControlsTest : public ::testing::Test {
protected:
    // SDL drops joystick input while the program has no window in focus, and these tests open
    // none. The hint is set before the subsystem starts.
    static void SetUpTestSuite() { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); }
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override {
        // The controls go first, while the subsystem in which they opened their controllers is
        // still running.
        controls_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Called by each test rather than from SetUp, so that a pad can be attached before the
    // controls exist. The handlers are matched by position: finger, pause, back, mute, full
    // screen. Swapping two of the counting ones would still compile.
    void makeControls() {
        controls_ = std::make_unique<app::DesktopControls>(app::DesktopHandlers{
            [this](int source, bool down, bool repeat) {
                mapper_.fingerKey(source, down, repeat, {160, 240});
            },
            [this] { ++pauses_; },
            [this] { ++backs_; },
            [this] { ++mutes_; },
            [this] { ++fullScreens_; },
        });
    }
    // Hands every waiting event to the controls, as the window's loop does.
    void pump() {
        // Setting a virtual button only stores its state; the update turns the change into an
        // event, so it comes before the queue is drained.
        SDL_JoystickUpdate();
        SDL_Event e;
        // The result of handle is ignored here: events the controls leave alone are simply
        // dropped.
        while (SDL_PollEvent(&e))
            controls_->handle(e);
    }
    // Builds the event by hand and passes it straight to the controls, past SDL's queue, so no
    // keyboard or focus is needed.
    void key(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        // Every key event must be claimed, even one without an action such as plain Return.
        EXPECT_TRUE(controls_->handle(e));
    }

    // Declared before the mapper that writes into it. Members are destroyed in reverse order, so
    // the list outlives both the mapper and the controls.
    std::vector<Phase> phases_;
    app::InputMapper mapper_{[this](TouchPhase p, int id, const engine::Vec2&) {
        phases_.push_back({p, id});
    }};
    std::unique_ptr<app::DesktopControls> controls_;
    int pauses_ = 0, backs_ = 0, mutes_ = 0, fullScreens_ = 0;
};

TEST_F(DesktopControlsTest, KeysActOncePerPressAndFingerKeysHoldTheFinger) {
    makeControls();
    key(SDLK_m, true);
    key(SDLK_m, true, KMOD_NONE, true);  // the keyboard's repeat
    key(SDLK_m, false);
    key(SDLK_p, true);
    key(SDLK_ESCAPE, true);
    key(SDLK_F11, true);
    key(SDLK_RETURN, true, KMOD_LALT);
    key(SDLK_RETURN, true);
    EXPECT_EQ(mutes_, 1);
    EXPECT_EQ(pauses_, 1);
    EXPECT_EQ(backs_, 1);
    // F11 and Alt+Return make two; the plain Return after them adds nothing.
    EXPECT_EQ(fullScreens_, 2);

    key(SDLK_SPACE, true);
    key(SDLK_SPACE, true, KMOD_NONE, true);
    key(SDLK_SPACE, false);
    // One press and one release: the repeat in between adds neither a second Began nor any other
    // phase.
    ASSERT_EQ(phases_.size(), 2u);
    EXPECT_EQ(phases_[0].phase, TouchPhase::Began);
    EXPECT_EQ(phases_[1].phase, TouchPhase::Ended);
    // The key's touch carries the mapper's own finger number for keys.
    EXPECT_EQ(phases_[0].finger, app::InputMapper::kKeyFinger);
}

TEST_F(DesktopControlsTest, OtherEventsAreLeftToTheWindow) {
    makeControls();
    // Returning false tells the caller that the event is still unhandled. Mouse, touch, window and
    // quit events must all come back that way, or the window would miss them.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, SDL_WINDOWEVENT, SDL_QUIT}) {
        SDL_Event e{};
        e.type = type;
        EXPECT_FALSE(controls_->handle(e)) << type;
    }
}

// A virtual pad with every standard button and axis, attached while the controls run.
class VirtualPad {
public:
    // Attaching gives a device index, but setting buttons needs an opened joystick, so both are
    // kept. If either step fails the pointer stays null and ok() is false; tests check that before
    // pressing anything.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        // SDL refuses a description whose version field does not match, so zeroing the struct is
        // not enough.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Quillora test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0)
            joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { detach(); }
    bool ok() const { return joystick_ != nullptr; }
    void press(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down);
    }
    // Closes the handle before removing the device, then clears both members, so the destructor's
    // call after an explicit detach does nothing.
    void detach() {
        if (joystick_)
            SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (index_ >= 0)
            SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(DesktopControlsTest, APluggedInControllersSouthButtonIsTheFingerAndStartPauses) {
    makeControls();
    // Zero before the pad is attached, so the count of one below comes from the hot-plug event.
    EXPECT_EQ(controls_->controllerCount(), 0u);
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pump();
    ASSERT_EQ(controls_->controllerCount(), 1u) << "the hot-plugged pad is opened";

    pad.press(SDL_CONTROLLER_BUTTON_A, true);
    // A pump is needed between press and release. Without it the second call would overwrite the
    // first and no change would be seen.
    pump();
    pad.press(SDL_CONTROLLER_BUTTON_A, false);
    pump();
    ASSERT_EQ(phases_.size(), 2u);
    EXPECT_EQ(phases_[0].phase, TouchPhase::Began);
    EXPECT_EQ(phases_[1].phase, TouchPhase::Ended);

    pad.press(SDL_CONTROLLER_BUTTON_START, true);
    pump();
    pad.press(SDL_CONTROLLER_BUTTON_START, false);
    pump();
    pad.press(SDL_CONTROLLER_BUTTON_B, true);
    pump();
    EXPECT_EQ(pauses_, 1);
    EXPECT_EQ(phases_.size(), 2u) << "other buttons do nothing";

    // A finger held when the pad goes is lifted.
    pad.press(SDL_CONTROLLER_BUTTON_A, true);
    // The press is delivered first, as the third phase, so that the finger is really down when the
    // pad goes.
    pump();
    ASSERT_EQ(phases_.size(), 3u);
    pad.detach();
    pump();
    EXPECT_EQ(controls_->controllerCount(), 0u);
    ASSERT_EQ(phases_.size(), 4u);
    EXPECT_EQ(phases_[3].phase, TouchPhase::Ended);
    // The mapper must agree that nothing is held, or a touch would stay down with no button left
    // to release it.
    EXPECT_EQ(mapper_.fingersDown(), 0u);
}

TEST_F(DesktopControlsTest, AControllerPluggedInBeforeTheStartIsOpenedToo) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    makeControls();
    pump();  // its "added" event as well: it is opened once
    // The pad is met twice, once when the controls are made and once through its queued event, yet
    // must count once.
    EXPECT_EQ(controls_->controllerCount(), 1u);
    pad.press(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    ASSERT_EQ(phases_.size(), 1u);
    EXPECT_EQ(phases_[0].phase, TouchPhase::Began);
}

// Full screen and the icon on a window of SDL's offscreen video driver: no display is needed.
class OffscreenWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver is chosen when the video subsystem starts, so the hint has to come first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow(app::kWindowTitle, 0, 0, 320, 480, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp has failed, and then there may be no window.
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window_ = nullptr;
};

TEST_F(OffscreenWindowTest, FullScreenTogglesOnAndOff) {
    ASSERT_TRUE(app::toggleFullScreen(window_));
    // SDL's desktop full-screen flag contains the plain full-screen bit. Testing that shared bit
    // after the second toggle therefore rules out both kinds.
    EXPECT_NE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    ASSERT_TRUE(app::toggleFullScreen(window_));
    EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(OffscreenWindowTest, TheWindowIsNamedAfterTheGameAndTakesTheShippedIcon) {
    EXPECT_STREQ(SDL_GetWindowTitle(window_), "Quillora");
    EXPECT_TRUE(app::setWindowIcon(window_, testing_support::resourceDir() + "/" + app::kWindowIcon));
    // A file that is not there is reported by the return value.
    EXPECT_FALSE(app::setWindowIcon(window_, testing_support::resourceDir() + "/icons/none.png"));
}

}  // namespace

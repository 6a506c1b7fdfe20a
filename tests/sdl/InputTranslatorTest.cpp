/*
 * Feeds hand-made SDL events to an InputTranslator and checks the InputEvents that come out.
 * Events go through Translate, which appends what it makes of them to a shared list and returns
 * true when the player wants to quit. Hovering takes a second path: the translator keeps it until
 * TakeHover is called. The translator remembers the pressed button or finger from one event to the
 * next, so the order in which a test sends its events is part of the test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/InputTranslator.h"

namespace {

using Kind = InputEvent::Kind;

// A 1080 x 960 window (bars of 270 pixels left and right of the 540 x 960 layout); the
// output has twice the window's points, as on a high-density screen.
class InputTranslatorTest : public ::testing::Test {
protected:
    // The output is 2160 x 1920 pixels, so the 540 x 960 layout fits at scale 2 and is 1080 pixels
    // wide, which leaves 540 pixels (270 points) on each side. A mouse at x = 540 points is at
    // pixel 1080; less the bar that is 540, and divided by the scale it is 270 in the layout.
    InputTranslatorTest() : canvas({540, 960}, 2160, 1920) {
        window.pixelsPerPointX = window.pixelsPerPointY = 2.0f;
        window.widthPoints = 1080;
        window.heightPoints = 960;
    }

    // Returns true only for a wish to quit, not for an event that was understood. New events are
    // added behind the old ones in `out`, so a test that checks several batches clears it in
    // between.
    bool Send(const SDL_Event& e) { return translator.Translate(e, canvas, window, out); }

    // SDL_Event is a union, so the coordinates have to go into the member that belongs to the
    // type: `motion` for moves, `button` for presses and releases. Positions are in window points,
    // not output pixels.
    SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's
    // points: 0.75 of 1080 points is 810, which is x = 540 in the layout.
    SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // The modifiers stay zero here; a test that needs Ctrl, Alt or Shift sets keysym.mod on the
    // event it gets back.
    SDL_Event Key(SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }

    Canvas canvas;
    InputTranslator::Window window;
    InputTranslator translator;
    std::vector<InputEvent> out;
};

// The press at (270, 0) and the release at (810, 960) are opposite corners of the layout, so both
// bars and both ends of the scale are checked. The moves before the press and after the release
// add nothing to `out`, which leaves three events.
TEST_F(InputTranslatorTest, MouseBecomesThePointerInLayoutUnits) {
    Send(Mouse(SDL_MOUSEMOTION, 500, 500));  // hovering is not reported
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 270, 0));
    Send(Mouse(SDL_MOUSEMOTION, 540, 480));
    Send(Mouse(SDL_MOUSEBUTTONUP, 810, 960));
    Send(Mouse(SDL_MOUSEMOTION, 600, 600));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, Kind::PointerDown);
    EXPECT_EQ(out[0].position, (Vec2{0, 0}));
    EXPECT_EQ(out[1].kind, Kind::PointerMove);
    EXPECT_EQ(out[1].position, (Vec2{270, 480}));
    EXPECT_EQ(out[2].kind, Kind::PointerUp);
    EXPECT_EQ(out[2].position, (Vec2{540, 960}));
    EXPECT_FALSE(translator.PointerDown());
}

// The first finger down owns the pointer until it lifts, so finger 8 may press, move and lift
// without a trace. SDL also sends mouse events for touches, marked SDL_TOUCH_MOUSEID; if they were
// not dropped, every touch would press twice.
TEST_F(InputTranslatorTest, TouchesAreThePointerAndTheirMadeUpMouseEventsAreIgnored) {
    Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 480, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));  // a second finger is not the pointer
    Send(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
    Send(Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f));
    Send(Mouse(SDL_MOUSEMOTION, 810, 480, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
    Send(Finger(SDL_FINGERUP, 7, 0.75f, 0.5f));
    Send(Mouse(SDL_MOUSEBUTTONUP, 810, 480, SDL_TOUCH_MOUSEID));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, Kind::PointerDown);
    EXPECT_EQ(out[0].position, (Vec2{270, 480}));
    EXPECT_EQ(out[1].kind, Kind::PointerMove);
    EXPECT_EQ(out[1].position, (Vec2{540, 480}));
    EXPECT_EQ(out[2].kind, Kind::PointerUp);
}

// The last release uses the left button, yet it gives no event either: a PointerUp needs a
// PointerDown before it.
TEST_F(InputTranslatorTest, OnlyTheLeftButtonPresses) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 480, 0, SDL_BUTTON_RIGHT));
    Send(Mouse(SDL_MOUSEBUTTONUP, 540, 480, 0, SDL_BUTTON_RIGHT));
    Send(Mouse(SDL_MOUSEBUTTONUP, 540, 480));  // a release without a press
    EXPECT_TRUE(out.empty());
}

TEST_F(InputTranslatorTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    Send(Key(SDL_SCANCODE_ESCAPE));
    Send(Key(SDL_SCANCODE_ESCAPE, true));  // held down: one press
    Send(Key(SDL_SCANCODE_AC_BACK));
    Send(Key(SDL_SCANCODE_A));  // no meaning
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, Kind::Back);
    EXPECT_EQ(out[1].kind, Kind::Back);
}

// Number keys count from 1 and dice from 0, so key 6 picks die 5, while 7 and 0 pick none. A
// dieIndex of -1 goes with the shortcuts that name no die. Modifiers matter both ways: Z needs
// Ctrl, and 1 must not have it.
TEST_F(InputTranslatorTest, GameKeysBecomeShortcuts) {
    using S = InputEvent::Shortcut;
    struct Case {
        SDL_Scancode code;
        Uint16 mod;
        S shortcut;  // None: no event at all
        int dieIndex;
    };
    const Case cases[] = {
        {SDL_SCANCODE_SPACE, 0, S::Interact, -1},
        {SDL_SCANCODE_RETURN, 0, S::Interact, -1},
        {SDL_SCANCODE_KP_ENTER, 0, S::Interact, -1},
        {SDL_SCANCODE_1, 0, S::PickDie, 0},
        {SDL_SCANCODE_6, 0, S::PickDie, 5},
        {SDL_SCANCODE_KP_3, 0, S::PickDie, 2},
        {SDL_SCANCODE_Z, KMOD_LCTRL, S::Undo, -1},
        {SDL_SCANCODE_Z, 0, S::None, -1},
        {SDL_SCANCODE_7, 0, S::None, -1},
        {SDL_SCANCODE_0, 0, S::None, -1},
        {SDL_SCANCODE_RETURN, KMOD_LALT, S::None, -1},  // full screen, not the button
        {SDL_SCANCODE_1, KMOD_CTRL, S::None, -1},
        {SDL_SCANCODE_UP, 0, S::FocusPrevious, -1},
        {SDL_SCANCODE_LEFT, 0, S::FocusPrevious, -1},
        {SDL_SCANCODE_TAB, KMOD_LSHIFT, S::FocusPrevious, -1},
        {SDL_SCANCODE_DOWN, 0, S::FocusNext, -1},
        {SDL_SCANCODE_RIGHT, 0, S::FocusNext, -1},
        {SDL_SCANCODE_TAB, 0, S::FocusNext, -1},
        {SDL_SCANCODE_TAB, KMOD_LALT, S::None, -1},  // the desktop's window switcher
        {SDL_SCANCODE_F1, 0, S::Help, -1},
    };
    for (const Case& c : cases) {
        out.clear();
        SDL_Event e = Key(c.code);
        e.key.keysym.mod = c.mod;
        // False for the whole table: no shortcut ends the game.
        EXPECT_FALSE(Send(e));
        if (c.shortcut == S::None) {
            EXPECT_TRUE(out.empty()) << SDL_GetScancodeName(c.code);
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << SDL_GetScancodeName(c.code);
        EXPECT_EQ(out[0].kind, Kind::Shortcut);
        EXPECT_EQ(out[0].shortcut, c.shortcut) << SDL_GetScancodeName(c.code);
        EXPECT_EQ(out[0].dieIndex, c.dieIndex) << SDL_GetScancodeName(c.code);
    }
    out.clear();
    Send(Key(SDL_SCANCODE_SPACE, true));
    EXPECT_TRUE(out.empty()) << "a held key presses once";
}

// Where the question mark sits depends on the keyboard layout, so it is recognised from SDL's text
// input and not from a scancode. The text must be exactly "?": two of them in one event ask for
// nothing.
TEST_F(InputTranslatorTest, ATypedQuestionMarkAsksForTheHelpWhateverTheLayout) {
    auto typed = [](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
        return e;
    };
    Send(typed("?"));
    Send(typed("a"));
    Send(typed("??"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::Shortcut);
    EXPECT_EQ(out[0].shortcut, InputEvent::Shortcut::Help);
}

// SDL counts turns away from the player as positive, while a positive scrollDelta goes further
// down, so the sign is turned round: -1 notch gives one kWheelStep and 0.5 gives minus half a
// step. A flipped direction turns it once more, so +1 scrolls down there.
TEST_F(InputTranslatorTest, TheWheelScrollsAtThePointerInLayoutUnits) {
    auto wheel = [](float notches, int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL,
                    Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        // The cast cuts half a notch to 0, so the second event below only scrolls if preciseY is
        // read.
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.direction = direction;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        return e;
    };
    Send(wheel(-1, 540, 480));                         // towards the player: further down
    Send(wheel(0.5f, 270, 0));                         // a touchpad's half notch, up
    Send(wheel(1, 540, 480, SDL_MOUSEWHEEL_FLIPPED));  // natural scrolling
    Send(wheel(0, 540, 480));                          // a sideways turn: nothing
    Send(wheel(1, 540, 480, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, Kind::Wheel);
    EXPECT_EQ(out[0].position, (Vec2{270, 480}));
    EXPECT_FLOAT_EQ(out[0].scrollDelta, InputTranslator::kWheelStep);
    EXPECT_EQ(out[1].position, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(out[1].scrollDelta, -0.5f * InputTranslator::kWheelStep);
    EXPECT_FLOAT_EQ(out[2].scrollDelta, InputTranslator::kWheelStep);
    EXPECT_FALSE(translator.PointerDown());
}

// The check is static and looks at one event alone. Only a fresh key-down counts: a held key would
// otherwise switch back and forth, and the key-up would undo the switch.
TEST_F(InputTranslatorTest, F11AndAltEnterToggleFullScreenAndNothingElseDoes) {
    auto withMod = [this](SDL_Scancode code, Uint16 mod, bool repeat = false) {
        SDL_Event e = Key(code, repeat);
        e.key.keysym.mod = mod;
        return e;
    };
    EXPECT_TRUE(InputTranslator::IsFullscreenToggle(Key(SDL_SCANCODE_F11)));
    EXPECT_TRUE(InputTranslator::IsFullscreenToggle(withMod(SDL_SCANCODE_RETURN, KMOD_LALT)));
    EXPECT_TRUE(InputTranslator::IsFullscreenToggle(withMod(SDL_SCANCODE_KP_ENTER, KMOD_RALT)));
    EXPECT_FALSE(InputTranslator::IsFullscreenToggle(Key(SDL_SCANCODE_F11, true))) << "held";
    EXPECT_FALSE(InputTranslator::IsFullscreenToggle(Key(SDL_SCANCODE_RETURN)));
    EXPECT_FALSE(InputTranslator::IsFullscreenToggle(withMod(SDL_SCANCODE_RETURN, KMOD_CTRL)));
    SDL_Event up = Key(SDL_SCANCODE_F11);
    up.type = SDL_KEYUP;
    EXPECT_FALSE(InputTranslator::IsFullscreenToggle(up));
}

// The window events share one SDL type, so the inner `event` field has to be looked at: closing
// quits, resizing does not.
TEST_F(InputTranslatorTest, ClosingTheWindowQuits) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(Send(quit));
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_TRUE(Send(close));
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_RESIZED;
    EXPECT_FALSE(Send(resize));
    EXPECT_FALSE(Send(Key(SDL_SCANCODE_ESCAPE)));  // back is no quit by itself
}

}  // namespace

namespace {

// A free mouse's moves come out as one hover a frame, at the latest place; leaving the window
// hovers nowhere; a held button or a finger never hovers.
TEST_F(InputTranslatorTest, AFreeMouseHoversAtItsLatestPlace) {
    // TakeHover empties what it returns, so a second call without a new move has no value. Of the
    // two moves below only the later one is kept.
    EXPECT_FALSE(translator.TakeHover().has_value());
    Send(Mouse(SDL_MOUSEMOTION, 100, 100));
    Send(Mouse(SDL_MOUSEMOTION, 540, 480));
    std::optional<InputEvent> hover = translator.TakeHover();
    ASSERT_TRUE(hover.has_value());
    EXPECT_EQ(hover->kind, Kind::PointerHover);
    EXPECT_EQ(hover->position, (Vec2{270, 480}));
    EXPECT_FALSE(translator.TakeHover().has_value()) << "taken once";
    EXPECT_TRUE(out.empty()) << "hovering adds no pointer events";

    // While the button is down a move is a drag and goes to `out` as a PointerMove, not to the
    // hover.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 480));
    Send(Mouse(SDL_MOUSEMOTION, 600, 480));
    EXPECT_FALSE(translator.TakeHover().has_value()) << "a held button drags";
    Send(Mouse(SDL_MOUSEBUTTONUP, 600, 480));
    Send(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    Send(Mouse(SDL_MOUSEMOTION, 700, 480, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(translator.TakeHover().has_value()) << "a finger never hovers";
    Send(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));

    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    Send(leave);
    hover = translator.TakeHover();
    ASSERT_TRUE(hover.has_value());
    // Leaving still yields a hover, not an empty optional, but at an x below minus one million,
    // which no layout reaches.
    EXPECT_LT(hover->position.x, -1e6f);
}

}  // namespace

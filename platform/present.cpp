// The window on SDL: see present.h.
#include "present.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "frames.h"
#include "input.h"
#include "keys.h"
#include "process.h"
#include "surface.h"
#include "text.h"
#include "textscreen.h"

namespace platform {
namespace {

struct SdlVideo {
    bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    ~SdlVideo() { SDL_Quit(); }
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;

// Set once on the main thread before the program thread starts.
Uint32 wake_event = 0;

void push_wake_event() {
    SDL_Event event{};
    event.type = wake_event;
    SDL_PushEvent(&event);
}

struct Window {
    SDL_Window* sdl = nullptr;
    WindowSide frames;      // how frames reach the window (surface.h)
    uint8_t buttons = 0;    // mouse_button_bits held down
    bool closing = false;   // a close was requested; the window is hidden
    bool redraw = false;    // the window lost its picture
};

uint8_t button_bit(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE: return MOUSE_MIDDLE;
    default: return 0;
    }
}

uint8_t buttons_of(Uint32 sdl_state) {
    return uint8_t((sdl_state & SDL_BUTTON_LMASK ? MOUSE_LEFT : 0) |
                   (sdl_state & SDL_BUTTON_RMASK ? MOUSE_RIGHT : 0) |
                   (sdl_state & SDL_BUTTON_MMASK ? MOUSE_MIDDLE : 0));
}

void close_window(Window& window) {
    if (window.closing) return;
    window.closing = true;
    SDL_HideWindow(window.sdl);
    request_close();
}

void handle(Window& window, const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        close_window(window);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_window(window);
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) window.redraw = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int32_t code = key_code(event.key.keysym.sym, event.key.keysym.scancode);
        queue_key(key_queue(), event.type == SDL_KEYDOWN ? code : -code, event.key.repeat != 0);
        wake_waiters();
        break;
    }
    case SDL_MOUSEMOTION:
        window.buttons = buttons_of(event.motion.state);
        queue_mouse(mouse_queue(), event.motion.x, event.motion.y, window.buttons);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const uint8_t bit = button_bit(event.button.button);
        if (!bit) break;
        window.buttons = uint8_t(event.type == SDL_MOUSEBUTTONDOWN ? window.buttons | bit : window.buttons & ~bit);
        queue_mouse(mouse_queue(), event.button.x, event.button.y, window.buttons);
        break;
    }
    default:
        break;
    }
}

// The orderly end, once the program is parked in end(). The window is
// hidden, not destroyed: the program's last wake travels to it over a
// connection of SDL's own, and the X server may take it in only after
// anything this thread sends, so a window destroyed here could draw an X
// error, which Xlib answers by ending the process with exit code 1. The
// server frees the window when the process ends.
[[noreturn]] void end_process(Window& window) {
    set_window_wake(nullptr);  // waits for a wake still on its way
    SDL_HideWindow(window.sdl);
    exit_process(0);
}

// How long the event loop may sleep: until the next automatic frame while
// presentation is automatic, otherwise until something wakes it.
int wait_ms(Clock::time_point next_automatic) {
    if (!presenting_automatically(frame_exchange())) return 1000;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_automatic - Clock::now());
    return int(std::clamp<int64_t>(left.count(), 0, automatic_present_interval.count()));
}

}  // namespace

[[noreturn]] void run_window(void (*program)()) {
    // Only drivers that put a window on a screen: left to itself, SDL falls
    // back to one that draws nowhere, and the program would wait for a key
    // that no one can press. SDL_VIDEODRIVER still picks any driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM", SDL_HINT_DEFAULT);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // While a button is held the window keeps getting the pointer's
    // positions when it leaves the window.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    // The program starts on the text screen while the window opens: SDL
    // takes tens of milliseconds to start, which the program's own start
    // (loading its image) can use. It needs nothing of the window before
    // then: what it prints waits on the text screen, a wake before the
    // window listens is not needed (the window's first turn takes in all
    // there is), and a frame handed over waits for the window's surface.
    make_text_screen();
    expect_window(frame_exchange());
    std::thread(program).detach();

    // The program thread is running, so the process ends without running
    // destructors.
    const auto cannot_open = [] {
        std::fprintf(stderr, "tintora: cannot open a window: %s\n", SDL_GetError());
        exit_process(1);
    };
    SdlVideo video;
    if (!video.ok) cannot_open();
    wake_event = SDL_RegisterEvents(1);
    const WindowHandle sdl_window(SDL_CreateWindow("Untitled", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                   text_screen_columns * glyph_width, text_screen_rows * glyph_height, 0));
    if (wake_event == Uint32(-1) || !sdl_window) cannot_open();
    set_window_wake(push_wake_event);
    // Stands for the wakes the program gave before the window listened: the
    // loop's first turn then comes at once.
    push_wake_event();

    Window window;
    window.sdl = sdl_window.get();
    window.frames = window_surface_side(window.sdl);
    serve_frames(frame_exchange(), true, false, window.frames);
    Clock::time_point next_automatic = Clock::now() + automatic_present_interval;

    for (;;) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait_ms(next_automatic))) {
            do handle(window, event);
            while (SDL_PollEvent(&event));
        }
        // Read before the title and the frame: what the program asked for
        // before it parked is then still shown once.
        const bool parked = program_parked();
        if (std::optional<std::string> title = take_title()) SDL_SetWindowTitle(window.sdl, title->c_str());
        const Clock::time_point now = Clock::now();
        const bool automatic_due = now >= next_automatic;
        if (automatic_due) next_automatic = now + automatic_present_interval;
        if (!window.closing) serve_frames(frame_exchange(), automatic_due, window.redraw, window.frames);
        window.redraw = false;
        if (parked) end_process(window);
    }
}

}  // namespace platform

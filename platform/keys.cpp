// Key codes: see keys.h. Uses SDL's key and scan code numbers only, not the
// library itself.
#include "keys.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

namespace platform {

namespace {

// The keypad keys that have an ASCII character.
int32_t keypad_character(int32_t sym) {
    switch (sym) {
    case SDLK_KP_ENTER: return 13;
    case SDLK_KP_0: return '0';
    case SDLK_KP_1: return '1';
    case SDLK_KP_2: return '2';
    case SDLK_KP_3: return '3';
    case SDLK_KP_4: return '4';
    case SDLK_KP_5: return '5';
    case SDLK_KP_6: return '6';
    case SDLK_KP_7: return '7';
    case SDLK_KP_8: return '8';
    case SDLK_KP_9: return '9';
    case SDLK_KP_PERIOD: return '.';
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_EQUALS: return '=';
    default: return 0;
    }
}

}  // namespace

int32_t key_code(int32_t sym, int32_t scancode) {
    // SDL's key codes for keys with a character are that character; those of
    // other keys have SDLK_SCANCODE_MASK set and are far above 127.
    if (sym > 0 && sym < 128) return sym;
    if (const int32_t c = keypad_character(sym)) return c;
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return 0;
    return 256 + scancode;
}

}  // namespace platform

// Key codes: the number that a key's events carry in the key queue.
//
// Every key has one code, whatever the modifiers, so a press and its release
// always carry the same number (+code and -code):
//   - a key that types an ASCII character unshifted, on the keyboard layout
//     in use, has that character: letters are lower case (a = 97) with or
//     without Shift and Caps Lock, space is 32;
//   - Backspace 8, Tab 9, Enter 13, Esc 27, Delete 127;
//   - the keypad's digits, point, operators and equals have their ASCII
//     characters too, and the keypad's Enter is 13;
//   - every other key is 256 plus its USB HID usage number (which is SDL's
//     scancode), for example F1 314, F12 325, Insert 329, Home 330,
//     Page Up 331, End 333, Page Down 334, Right 335, Left 336, Down 337,
//     Up 338, Left Ctrl 480, Left Shift 481, Left Alt 482, Right Ctrl 484,
//     Right Shift 485, Right Alt 486.
// Keys that SDL cannot name give 0 and are not queued.
#pragma once

#include <cstdint>

namespace platform {

// The code of the key with SDL's key code sym and scan code scancode.
int32_t key_code(int32_t sym, int32_t scancode);

}  // namespace platform

// The window side of the runtime: the start-up text screen, command line,
// input queues, loop limiter, presentation and the orderly end.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The arguments after the program's name, joined by single blanks.
std::string func_command();

// Text screen: writes text at the cursor, wrapping after column 80; with
// end_line set, then starts a new line.
void sub_print(const std::string& text, bool end_line);

// Moves to a new line when the cursor is past column 1 and text does not fit
// in what is left of the current one.
void makefit(const std::string& text);

// Waits for the next key press.
void sub_sleep();

// Sets the window title without waiting.
void sub__title(const std::string& text);

// Holds the caller to at most fps calls a second.
void sub__limit(double fps);

// Mouse: -1 after moving to the next queued message, 0 when none is left.
int32_t func__mouseinput();
float func__mousex();
float func__mousey();
// -1 while the button is down in the current message, else 0.
int32_t func__mousebutton(int32_t button);

// The oldest key event: +code per press, -code per release, 0 if none.
int32_t func__keyhit();

// Hands the finished screen to the window.
void sub__display();

// The orderly end: set close_program to 1, then call end().
extern std::atomic<int32_t> close_program;
[[noreturn]] void end();

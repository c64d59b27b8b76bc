// The colour sampler's program state and routines.
//
// The program-wide variables below are read and written on the program
// thread only. Each is zero when PROGRAM_MAIN starts. Their prefixes name
// their types: __LONG_ 32-bit signed, __ULONG_ 32-bit unsigned, __INTEGER_
// 16-bit signed, __DOUBLE_ 64-bit floating point, __STRING_ text.
//
// Routines take their arguments by reference: a variable is passed itself,
// any other value as a temporary. Only SUB_GETPIXELRGB writes through its
// arguments (its last three).
#pragma once

#include <cstdint>
#include <string>

extern int32_t __LONG_IMG;                 // the loaded image's handle
extern int32_t __LONG_IMGW;                // its width in pixels
extern int32_t __LONG_IMGH;                // its height in pixels
extern uint32_t __ULONG_SAMPLECOUNT;       // samples taken
extern double __DOUBLE_SUMR;               // channel sums of all samples
extern double __DOUBLE_SUMG;
extern double __DOUBLE_SUMB;
extern int16_t __INTEGER_HOVERR;           // the pixel under the pointer
extern int16_t __INTEGER_HOVERG;
extern int16_t __INTEGER_HOVERB;
extern double __DOUBLE_HOVERINTENSITY;     // plain mean of the hover channels
extern double __DOUBLE_HOVERLUMINOSITY;    // their weighted luminosity
extern double __DOUBLE_AVGR;               // per-channel sample averages
extern double __DOUBLE_AVGG;
extern double __DOUBLE_AVGB;
extern int32_t __LONG_MOUSEX;              // pointer clamped into the image
extern int32_t __LONG_MOUSEY;
extern int32_t __LONG_LASTSAMPLEX;         // where the last sample was taken
extern int32_t __LONG_LASTSAMPLEY;
extern int16_t __INTEGER_HAVELASTSAMPLE;   // -1 once a sample exists
extern std::string __STRING_FILENAME;      // the command line, untrimmed
extern int32_t __LONG_MX;                  // pointer as read, screen pixels
extern int32_t __LONG_MY;
extern int32_t __LONG_MB;                  // left button as read: -1 down

// The main routine: start-up, then the main loop. Never returns.
[[noreturn]] void PROGRAM_MAIN();

// One pass of the main loop, from the image copy to the frame handed to the
// window; the pacing before it and the key after it are the loop's.
void SUB_RUNPASS();

// v limited to lo..hi; when lo > hi, every v below lo gives lo, others hi.
int32_t FUNC_CLAMP(const int32_t& v, const int32_t& lo, const int32_t& hi);

// The screen pixel at (x, y) split into red, green and blue; outside the
// screen 255, 255, 255.
void SUB_GETPIXELRGB(const int32_t& x, const int32_t& y, int16_t& r, int16_t& g, int16_t& b);

// Adds the screen pixel at (x, y) to the sample sums, count and averages.
// Once the count holds its largest value, further samples are not taken.
void SUB_ADDSAMPLE(const int32_t& x, const int32_t& y);

// The information panel in the screen's top-left corner.
void SUB_DRAWOVERLAY();

// The black-and-white pointer cross centred on (x, y).
void SUB_DRAWCROSSHAIR(const int32_t& x, const int32_t& y);

// The yellow ring of radius 6 centred on (x, y).
void SUB_DRAWSAMPLEMARKER(const int32_t& x, const int32_t& y);

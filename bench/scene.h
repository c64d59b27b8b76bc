// What the benchmarks run on: the tool's main loop running its passes over
// an image drawn like a photograph (photo.h), with the pointer going round,
// as a hand would move it.
#pragma once

#include <cstdint>

#include "frames.h"
#include "photo.h"

// The tool's state after its start-up on an image: the image loaded, a
// screen of its size, the pointer on its way.
struct Scene {
    Size size{};
    PixelAt pixel_at = nullptr;
    int32_t image = 0;
    int32_t screen = 0;
    uint64_t passes = 0;
};

// Sets the scene up as PROGRAM_MAIN's start-up would and runs its first
// pass, whose hand-over asks the window for a surface of the screen's size:
// the pass runs on a thread of its own, as the program does, while this
// thread serves the window's side, as the window thread does. Then it runs
// 200 more passes, long enough for every blended pixel to come to rest (the
// tool's state a few seconds after the image has come up), serving the
// window after each. False when there is no memory for the images.
bool start_scene(Scene& scene, Size size, PixelAt pixel_at, const platform::WindowSide& window);

// Frees the scene's images.
void end_scene(Scene& scene);

// One pass of the main loop, SUB_RUNPASS, with the pointer moved on along
// its way: round a circle of radius 100 about the image's centre, 100 passes
// a turn (about 6 pixels a pass), the left button held, so that every pass
// takes a sample and moves the marker as well as the cross.
void run_pass(Scene& scene);

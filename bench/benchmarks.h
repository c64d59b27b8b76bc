// The benchmarks that live in files of their own, registered by main.
#pragma once

// BM_Present/<W>x<H> and BM_PresentWhole/<W>x<H>: the window's side of a
// frame, under the X server that DISPLAY names. The end frees the scene and
// closes the window.
void register_present_benchmarks();
void end_present_benchmarks();

// BM_Load/png/1920x1080 and BM_Load/jpeg/1920x1080, on files written at the
// registration and removed at the end.
void register_load_benchmarks();
void end_load_benchmarks();

// The window side of the runtime: the start-up text screen, input queues,
// loop limiter, presentation and the process. Each header below owns one
// concern; present.h is the window itself, which only main() needs.
#pragma once

#include "frames.h"      // sub__display
#include "input.h"       // func__mouseinput, func__mousex/y/button, func__keyhit, sub_sleep
#include "pacing.h"      // sub__limit
#include "process.h"     // func_command, sub__title, close_program, end
#include "textscreen.h"  // sub_print, makefit

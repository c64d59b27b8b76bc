// Everything the tool can ask of the graphics and input runtime.
//
// The tool includes this header alone; each header below owns one concern.
#pragma once

#include "decode.h"   // func__loadimage
#include "draw.h"     // sub_line, sub_circle
#include "image.h"    // handles, the screen, sub__putimage, func_point
#include "text_values.h"  // func_str, func_ltrim, func__trim
#include "text.h"     // sub__printstring
#include "window.h"   // text screen, input, pacing, presentation, process

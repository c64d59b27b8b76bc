// One pass of the main loop: the image painted afresh, the pointer read, the
// hover values and samples updated, the panel, cross and marker drawn over
// it, and the frame handed to the window.
#include <cmath>

#include "runtime.h"
#include "tintora.h"

void SUB_RUNPASS() {
    // Blended over what the screen holds from the previous pass: nothing
    // clears the screen, so an opaque image gives a clean frame and a
    // translucent one lets earlier passes show through.
    sub__putimage(0, 0, __LONG_IMG);

    // Only the newest mouse message counts; older ones are passed over.
    while (func__mouseinput()) {
    }
    __LONG_MX = int32_t(std::nearbyint(func__mousex()));
    __LONG_MY = int32_t(std::nearbyint(func__mousey()));
    __LONG_MB = func__mousebutton(1);
    __LONG_MOUSEX = FUNC_CLAMP(__LONG_MX, 0, __LONG_IMGW - 1);
    __LONG_MOUSEY = FUNC_CLAMP(__LONG_MY, 0, __LONG_IMGH - 1);

    // Tested on the position as read, not the clamped one: a pointer off the
    // image updates nothing and gets no cross.
    const bool inside = __LONG_MX >= 0 && __LONG_MX < __LONG_IMGW && __LONG_MY >= 0 && __LONG_MY < __LONG_IMGH;
    if (inside) {
        // Read before anything of this pass is drawn over the pixel.
        SUB_GETPIXELRGB(__LONG_MOUSEX, __LONG_MOUSEY, __INTEGER_HOVERR, __INTEGER_HOVERG, __INTEGER_HOVERB);
        __DOUBLE_HOVERINTENSITY = double(__INTEGER_HOVERR + __INTEGER_HOVERG + __INTEGER_HOVERB) / 3;
        __DOUBLE_HOVERLUMINOSITY = 0.2126 * double(__INTEGER_HOVERR) + 0.7152 * double(__INTEGER_HOVERG) +
                                   0.0722 * double(__INTEGER_HOVERB);
        // The button is a state, not a press: every pass it is down adds one.
        if (__LONG_MB) {
            SUB_ADDSAMPLE(__LONG_MOUSEX, __LONG_MOUSEY);
            __LONG_LASTSAMPLEX = __LONG_MOUSEX;
            __LONG_LASTSAMPLEY = __LONG_MOUSEY;
            __INTEGER_HAVELASTSAMPLE = -1;
        }
    }

    SUB_DRAWOVERLAY();
    if (inside) SUB_DRAWCROSSHAIR(__LONG_MOUSEX, __LONG_MOUSEY);
    if (__INTEGER_HAVELASTSAMPLE) SUB_DRAWSAMPLEMARKER(__LONG_LASTSAMPLEX, __LONG_LASTSAMPLEY);
    sub__display();
}

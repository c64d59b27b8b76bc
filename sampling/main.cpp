// The main routine: the start-up, with its two message screens, and the
// main loop.
#include <cfenv>
#include <string>

#include "runtime.h"
#include "tintora.h"

namespace {

// One line on the text screen: starts a new line first when the text does
// not fit in what is left of the current one.
void SUB_PRINTLINE(const std::string& text) {
    makefit(text);
    sub_print(text, false);
    sub_print("", true);
}

// The orderly end: the window closes and the process ends with exit code 0.
[[noreturn]] void SUB_ENDPROGRAM() {
    close_program = 1;
    end();
}

}  // namespace

void PROGRAM_MAIN() {
    // Rounding to nearest, ties to even, and no floating-point traps: the
    // arithmetic of the whole program assumes both.
    std::fenv_t environment;
    std::feholdexcept(&environment);
    std::fesetround(FE_TONEAREST);

    __STRING_FILENAME = func_command();
    if (func__trim(__STRING_FILENAME).empty()) {
        SUB_PRINTLINE("Drag and drop an image file onto this EXE.");
        SUB_PRINTLINE("");
        SUB_PRINTLINE("Supported formats depend on your Velm build, but PNG/JPG/BMP usually work.");
        sub_sleep();
        SUB_ENDPROGRAM();
    }

    __LONG_IMG = func__loadimage(__STRING_FILENAME, 32);
    if (__LONG_IMG == -1 || __LONG_IMG == 0) {
        SUB_PRINTLINE("Could not load image:");
        SUB_PRINTLINE(__STRING_FILENAME);
        sub_sleep();
        SUB_ENDPROGRAM();
    }

    __LONG_IMGW = func__width(__LONG_IMG);
    __LONG_IMGH = func__height(__LONG_IMG);
    sub_screen(func__newimage(__LONG_IMGW, __LONG_IMGH, 32));
    sub__title("Tintora");

    __ULONG_SAMPLECOUNT = 0;
    __DOUBLE_SUMR = 0;
    __DOUBLE_SUMG = 0;
    __DOUBLE_SUMB = 0;
    __DOUBLE_HOVERINTENSITY = 0;
    __DOUBLE_HOVERLUMINOSITY = 0;
    __DOUBLE_AVGR = 0;
    __DOUBLE_AVGG = 0;
    __DOUBLE_AVGB = 0;
    __INTEGER_HAVELASTSAMPLE = 0;

    // The main loop, at most 60 passes a second. One key event is taken per
    // pass, after it, so the first pass always runs and the pass that takes
    // the Esc press still shows its frame.
    int32_t key;
    do {
        sub__limit(60);
        SUB_RUNPASS();
        key = func__keyhit();
    } while (key != 27);

    sub__freeimage(__LONG_IMG);
    SUB_ENDPROGRAM();
}

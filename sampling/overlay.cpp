// The information panel in the screen's top-left corner.
//
// The panel relies on the screen's own text colours (white glyphs on opaque
// black cells), so each line shows as a solid band on the translucent fill.
#include <cmath>
#include <string>

#include "colour.h"
#include "runtime.h"
#include "tintora.h"

namespace {

// Halfway values go up (126.5 shows 127), unlike the ties-to-even rounding
// of a floating value stored into an integer.
int32_t rounded_figure(double v) { return int32_t(std::floor(v + 0.5)); }

// Plain decimal digits: func_str's sign blank dropped.
template <typename Number>
std::string figure_text(Number n) {
    return func_ltrim(func_str(n));
}

}  // namespace

void SUB_DRAWOVERLAY() {
    const int32_t X = 8, Y = 8;
    const int32_t W = 270, H = 148;
    const uint32_t fill = func__rgba_pack(0, 0, 0, 150);
    const uint32_t border = func__rgb_opaque(220, 220, 220);
    const uint32_t outline = func__rgb_opaque(255, 255, 255);

    const int32_t avg_r = rounded_figure(__DOUBLE_AVGR);
    const int32_t avg_g = rounded_figure(__DOUBLE_AVGG);
    const int32_t avg_b = rounded_figure(__DOUBLE_AVGB);
    const int32_t intensity = rounded_figure(__DOUBLE_HOVERINTENSITY);
    const int32_t luminosity = rounded_figure(__DOUBLE_HOVERLUMINOSITY);
    const uint32_t hover_colour = func__rgb_opaque(__INTEGER_HOVERR, __INTEGER_HOVERG, __INTEGER_HOVERB);
    const uint32_t average_colour = func__rgb_opaque(avg_r, avg_g, avg_b);

    const std::string hover_line = "Hover RGB: " + figure_text(int32_t(__INTEGER_HOVERR)) + ", " +
                                   figure_text(int32_t(__INTEGER_HOVERG)) + ", " +
                                   figure_text(int32_t(__INTEGER_HOVERB));
    const std::string intensity_line = "Intensity:  " + figure_text(intensity);
    const std::string luminosity_line = "Luminosity: " + figure_text(luminosity);
    const std::string samples_line = "Samples:    " + figure_text(__ULONG_SAMPLECOUNT);
    const std::string average_line = "Average:    " + figure_text(avg_r) + ", " +
                                     figure_text(avg_g) + ", " + figure_text(avg_b);

    sub_line(float(X), float(Y), float(X + W), float(Y + H), fill, platform::BOX_FILLED);
    sub_line(float(X), float(Y), float(X + W), float(Y + H), border, platform::BOX);

    sub__printstring(float(X + 10), float(Y + 8), hover_line);
    sub__printstring(float(X + 10), float(Y + 28), intensity_line);
    sub__printstring(float(X + 10), float(Y + 48), luminosity_line);
    sub__printstring(float(X + 10), float(Y + 68), samples_line);
    sub__printstring(float(X + 10), float(Y + 88), average_line);

    sub__printstring(float(X + 10), float(Y + 114), "Hover");
    sub_line(float(X + 60), float(Y + 112), float(X + 100), float(Y + 132), hover_colour, platform::BOX_FILLED);
    sub_line(float(X + 60), float(Y + 112), float(X + 100), float(Y + 132), outline, platform::BOX);

    sub__printstring(float(X + 120), float(Y + 114), "Average");
    sub_line(float(X + 185), float(Y + 112), float(X + 225), float(Y + 132), average_colour, platform::BOX_FILLED);
    sub_line(float(X + 185), float(Y + 112), float(X + 225), float(Y + 132), outline, platform::BOX);
}

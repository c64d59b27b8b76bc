// The start-up text screen and the text cursor: see textscreen.h.
#include "textscreen.h"

#include <algorithm>
#include <cstring>

#include "image.h"
#include "process.h"
#include "text.h"

namespace platform {
namespace {

TextCursor cursor;

struct Grid {
    int32_t columns;
    int32_t rows;
};

Grid grid_of(const Image& screen) {
    return {std::max(screen.width / glyph_width, 1), std::max(screen.height / glyph_height, 1)};
}

// Moves every row of cells up one, dropping the top row, and clears the
// bottom row.
void scroll_up(Image& screen, Grid grid) {
    const int32_t band = std::min(grid.rows * glyph_height, screen.height);
    const int32_t kept = std::max(band - glyph_height, 0);
    std::lock_guard lock(screen_mutex());
    note_screen_written({0, 0, screen.width, band});
    std::memmove(screen.row(0), screen.row(band - kept), size_t(kept) * size_t(screen.width) * sizeof(uint32_t));
    std::fill(screen.row(kept), screen.row(band), screen.text_bg);
}

void new_line(Image& screen, Grid grid) {
    cursor.column = 0;
    if (cursor.row + 1 < grid.rows) {
        ++cursor.row;
    } else {
        scroll_up(screen, grid);
    }
}

// The cursor held inside the grid of the screen it is about to write on,
// which may be smaller than the one it moved on.
Grid fit_cursor(const Image& screen) {
    const Grid grid = grid_of(screen);
    cursor.row = std::min(cursor.row, grid.rows - 1);
    cursor.column = std::min(cursor.column, grid.columns);
    return grid;
}

}  // namespace

int32_t make_text_screen() {
    const int32_t handle = func__newimage(text_screen_columns * glyph_width, text_screen_rows * glyph_height, 32);
    Image* image = image_of(handle);
    if (!image) return handle;
    image->pixels.assign(image->pixels.size(), text_screen_background);
    set_text_colours(handle, text_screen_foreground, text_screen_background);
    sub_screen(handle);
    cursor = {};
    return handle;
}

TextCursor text_cursor() { return cursor; }

}  // namespace platform

using namespace platform;

void sub_print(const std::string& text, bool end_line) {
    end_if_closing();
    Image* screen = screen_image();
    if (!screen) return;
    const Grid grid = fit_cursor(*screen);
    for (size_t done = 0; done < text.size();) {
        if (cursor.column == grid.columns) new_line(*screen, grid);
        const size_t n = std::min(text.size() - done, size_t(grid.columns - cursor.column));
        sub__printstring(float(cursor.column * glyph_width), float(cursor.row * glyph_height),
                         std::string_view(text).substr(done, n));
        cursor.column += int32_t(n);
        done += n;
    }
    if (end_line) new_line(*screen, grid);
}

void makefit(const std::string& text) {
    end_if_closing();
    Image* screen = screen_image();
    if (!screen) return;
    const Grid grid = fit_cursor(*screen);
    if (cursor.column > 0 && size_t(cursor.column) + text.size() > size_t(grid.columns)) new_line(*screen, grid);
}

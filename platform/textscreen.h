// The start-up text screen, and printing at the text cursor.
//
// Owns the text cursor. At start the screen is 80 x 25 cells of 8 x 16
// pixels: a 640 x 400 image, black, whose text is light grey (0xAAAAAA) on
// black, with the cursor in the top-left cell.
//
// sub_print writes at the cursor on whatever image is the screen, in its
// colours, on a grid of as many whole cells as fit in it (80 x 25 on the
// text screen). Every byte takes one cell and shows its code page 437 glyph:
// control bytes move nothing. A line wraps when a byte finds the cursor past
// the last column, so a full line followed by a new line leaves no empty
// line between. A new line below the last row scrolls the grid up one row
// and clears the new bottom row in the background colour.
//
// Program thread only (the start-up screen is made before it starts).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr int32_t text_screen_columns = 80;
constexpr int32_t text_screen_rows = 25;
constexpr uint32_t text_screen_foreground = 0xFFAAAAAA;
constexpr uint32_t text_screen_background = 0xFF000000;

// Makes a new text screen the screen and puts the cursor top left; answers
// its handle.
int32_t make_text_screen();

struct TextCursor {
    int32_t row = 0;     // 0 is the top row
    int32_t column = 0;  // 0 is the leftmost; the column count once a row is full
};

TextCursor text_cursor();

}  // namespace platform

// Writes text at the cursor, wrapping after the last column; with end_line
// set, then moves the cursor to the start of the next line.
void sub_print(const std::string& text, bool end_line);

// Moves to a new line when the cursor is past the first column and text does
// not fit in what is left of the current line.
void makefit(const std::string& text);

// The start-up text screen: printing, fitting, wrapping and scrolling, read
// back from the screen's pixels cell by cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image.h"
#include "text.h"
#include "textscreen.h"

using platform::glyph_height;
using platform::glyph_width;
using platform::text_screen_background;
using platform::text_screen_columns;
using platform::text_screen_foreground;
using platform::text_screen_rows;

namespace {

// A line printed the way the tool prints one.
void print_line(const std::string& text) {
    // The order matters: makefit may move the cursor to a new line, so it has to run before the
    // text is printed. The final empty print only ends the line.
    makefit(text);
    sub_print(text, false);
    sub_print("", true);
}

// The byte whose glyph the cell shows, or '?' when no printable one matches;
// a cell with a pixel in neither text colour is '!'.
char cell(const platform::Image& screen, int32_t row, int32_t column) {
    // One byte per pixel row, with the leftmost pixel in the top bit, to match the layout of
    // glyph_rows. A foreground pixel at x 3 sets 0x80 >> 3 = 0x10.
    uint8_t ink[glyph_height] = {};
    for (int32_t y = 0; y < glyph_height; ++y) {
        for (int32_t x = 0; x < glyph_width; ++x) {
            const uint32_t p = screen.row(row * glyph_height + y)[column * glyph_width + x];
            if (p == text_screen_foreground) ink[y] |= uint8_t(0x80u >> x);
            else if (p != text_screen_background) return '!';
        }
    }
    // Printable codes are tried first, so a glyph shared with some other byte, such as a blank
    // one, reads as the printable character.
    for (int code = 32; code < 127; ++code)
        if (std::memcmp(platform::glyph_rows(uint8_t(code)), ink, glyph_height) == 0) return char(code);
    for (int code = 0; code < 256; ++code)
        if (std::memcmp(platform::glyph_rows(uint8_t(code)), ink, glyph_height) == 0) return '?';
    return '!';
}

// What a row of cells shows, trailing blanks dropped.
std::string row_text(int32_t row) {
    const platform::Image& screen = *platform::screen_image();
    std::string text;
    for (int32_t column = 0; column < text_screen_columns; ++column) text += cell(screen, row, column);
    // For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

void expect_cursor(int32_t row, int32_t column) {
    // Rows and columns count from 0.
    EXPECT_EQ(platform::text_cursor().row, row);
    EXPECT_EQ(platform::text_cursor().column, column);
}

class TextScreen : public ::testing::Test {
protected:
    // A new screen for each test also puts the cursor back at the top left, which the expected
    // rows rely on.
    void SetUp() override { platform::make_text_screen(); }
};

}  // namespace

TEST_F(TextScreen, StartsBlackAt640By400WithTheCursorTopLeft) {
    const platform::Image& screen = *platform::screen_image();
    EXPECT_EQ(screen.width, 640);
    EXPECT_EQ(screen.height, 400);
    for (uint32_t p : screen.pixels) ASSERT_EQ(p, 0xFF000000u);
    expect_cursor(0, 0);
}

TEST_F(TextScreen, LinesStartAtTheTopLeftAndAnEmptyLineIsANewLineAlone) {
    print_line("Drag and drop");
    print_line("");
    print_line("Supported");
    EXPECT_EQ(row_text(0), "Drag and drop");
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(row_text(2), "Supported");
    expect_cursor(3, 0);
}

TEST_F(TextScreen, TextWrapsAfterColumn80) {
    const std::string digits = "1234567890";
    std::string eighty;
    for (int i = 0; i < 8; ++i) eighty += digits;

    // The cursor does not wrap as soon as column 80 is filled. If it did, the new line after it
    // would land on row 2.
    sub_print(eighty, true);
    expect_cursor(1, 0);  // a full line and its new line leave no empty line
    // 83 bytes starting on row 1: 80 fill it and three go on to row 2.
    sub_print(eighty + "abc", true);
    EXPECT_EQ(row_text(0), eighty);
    EXPECT_EQ(row_text(1), eighty);
    EXPECT_EQ(row_text(2), "abc");
    expect_cursor(3, 0);
}

TEST_F(TextScreen, MakefitStartsANewLineOnlyForTextThatDoesNotFitAfterColumn1) {
    sub_print(std::string(75, 'x'), false);
    // 75 + 5 = 80 fits exactly, so the cursor stays. Six characters would need 81 and move it.
    makefit("12345");
    expect_cursor(0, 75);
    makefit("123456");
    expect_cursor(1, 0);
    makefit(std::string(200, 'y'));
    expect_cursor(1, 0);  // at the first column nothing moves
    sub_print(std::string(200, 'y'), false);
    // 200 characters from row 1 fill rows 1 and 2 with 80 each and leave 40 for row 3.
    EXPECT_EQ(row_text(3), std::string(40, 'y'));
}

TEST_F(TextScreen, EveryByteTakesOneCellAndShowsItsGlyph) {
    // Tab and new line are drawn as glyphs and do not move the cursor specially. They read back as
    // '?' because their codes are not printable.
    sub_print("a\tb\n", false);
    EXPECT_EQ(row_text(0), "a?b?");
    expect_cursor(0, 4);
}

TEST_F(TextScreen, ANewLineBelowTheLastRowScrollsUp) {
    for (int i = 0; i <= text_screen_rows; ++i) print_line("line " + std::to_string(i));
    EXPECT_EQ(row_text(0), "line 2");
    EXPECT_EQ(row_text(text_screen_rows - 2), "line 25");
    EXPECT_EQ(row_text(text_screen_rows - 1), "");
    expect_cursor(text_screen_rows - 1, 0);
}

TEST(PrintOnAnotherScreen, UsesTheCellsThatFitInIt) {
    platform::make_text_screen();
    // 20 / 8 leaves 4 spare pixel columns and 40 / 16 leaves 8 spare pixel rows.
    const int32_t handle = func__newimage(20, 40, 32);  // two columns, two rows
    // cell recognises just these two colours and would answer '!' for any other.
    platform::set_text_colours(handle, text_screen_foreground, text_screen_background);
    sub_screen(handle);
    // "ab" and "cd" fill both rows, and "e" needs a third, so the screen scrolls up by one row.
    sub_print("abcde", false);
    const platform::Image& screen = *platform::screen_image();
    EXPECT_EQ(cell(screen, 0, 0), 'c') << "the first row scrolled away";
    EXPECT_EQ(cell(screen, 0, 1), 'd');
    EXPECT_EQ(cell(screen, 1, 0), 'e');
    EXPECT_EQ(cell(screen, 1, 1), ' ');
    // This corner pixel is outside the 16 x 32 pixels of whole cells, so neither printing nor
    // scrolling may write to it.
    EXPECT_EQ(screen.row(39)[19], 0u) << "pixels beyond the last whole cell stay as they were";
    expect_cursor(1, 1);
}

// A window in memory for the frame hand-over, serving an exchange as the
// real window does: a surface that frames are copied into, and the picture
// it shows, which changes only in the rectangles presented, as on a screen.
//
// A thread of its own answers the program's asks for a size, as the real
// window thread would while the program waits; the test takes the window's
// other turns itself (serve), so that what is shown when is certain.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "frames.h"

class MemoryWindow {
public:
    explicit MemoryWindow(platform::FrameExchange& exchange) : exchange_(exchange) {
        side_.resize = [this](int32_t w, int32_t h) { return resize(w, h); };
        side_.present = [this](const platform::FrameTarget& target, std::span<const platform::Rect> rects) {
            return present(target, rects);
        };
        serve();  // the exchange is served from now on
        answering_ = std::thread([this] {
            while (!stop_) {
                platform::serve_frames(exchange_, false, false, side_);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    ~MemoryWindow() {
        stop_ = true;
        answering_.join();
    }
    MemoryWindow(const MemoryWindow&) = delete;
    MemoryWindow& operator=(const MemoryWindow&) = delete;

    // One turn of the window thread's loop.
    bool serve(bool automatic_due = false, bool redraw = false) {
        return platform::serve_frames(exchange_, automatic_due, redraw, side_);
    }

    // What the window shows, and its size.
    const std::vector<uint32_t>& shown() const { return shown_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    // The largest window it can take, like a window manager holding a
    // window inside the screen.
    int32_t max_width = 1 << 14, max_height = 1 << 14;
    // Sizes asked of it, and pixels presented, so far.
    int resizes = 0;
    int64_t presented_pixels = 0;
    // The next present finds its surface made anew, as after a window
    // manager changed the window's size.
    bool lose_surface = false;

private:
    platform::FrameTarget resize(int32_t w, int32_t h) {
        ++resizes;
        width_ = std::min(w, max_width);
        height_ = std::min(h, max_height);
        // A fresh surface holds whatever memory held: not the picture.
        surface_.assign(size_t(width_) * size_t(height_), 0xDEADBEEF);
        shown_.assign(surface_.size(), 0xDEADBEEF);
        return platform::word_target(surface_.data(), width_, height_);
    }

    bool present(const platform::FrameTarget& target, std::span<const platform::Rect> rects) {
        if (lose_surface) {
            lose_surface = false;
            return false;
        }
        for (const platform::Rect& r : rects) {
            for (int32_t y = r.y0; y < r.y1; ++y)
                std::memcpy(&shown_[size_t(y) * size_t(width_) + size_t(r.x0)],
                            static_cast<const uint32_t*>(target.pixels) + size_t(y) * size_t(width_) + size_t(r.x0),
                            size_t(r.x1 - r.x0) * sizeof(uint32_t));
            presented_pixels += r.area();
        }
        return true;
    }

    platform::FrameExchange& exchange_;
    platform::WindowSide side_;
    std::vector<uint32_t> surface_, shown_;
    int32_t width_ = 0, height_ = 0;
    std::atomic<bool> stop_{false};
    std::thread answering_;
};

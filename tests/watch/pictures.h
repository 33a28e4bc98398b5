#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "logic/watch/thumb.h"

// Made-up game pictures for the watcher's tests: each letter a coloured ground
// with a figure of its own; noise and a highlight frame on request.
namespace watchtest {

struct Picture
{
    int width{120};
    int height{90};
    std::vector<std::uint32_t> pixels;

    rr::watch::Frame frame() const { return {width, height, width, pixels.data()}; }
    rr::watch::Thumb thumb() const { return rr::watch::thumbOf(frame()); }
};

inline std::uint32_t rgb(int r, int g, int b)
{
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

struct Look
{
    std::uint32_t ground;
    std::uint32_t figure;
    int cx, cy, rx, ry;
};

// 'A'..'I' are nine unlike pictures; 'P' and 'Q' differ by a small spot only.
inline Look lookOf(char letter)
{
    switch (letter) {
    case 'A':
        return {rgb(200, 40, 40), rgb(250, 230, 200), 40, 40, 25, 20};
    case 'B':
        return {rgb(40, 160, 60), rgb(20, 20, 20), 80, 50, 30, 25};
    case 'C':
        return {rgb(40, 60, 200), rgb(250, 250, 90), 60, 30, 40, 15};
    case 'D':
        return {rgb(220, 180, 40), rgb(90, 40, 10), 30, 60, 20, 25};
    case 'E':
        return {rgb(120, 40, 160), rgb(240, 240, 240), 60, 45, 35, 35};
    case 'F':
        return {rgb(30, 150, 160), rgb(200, 60, 30), 90, 30, 20, 20};
    case 'G':
        return {rgb(90, 90, 90), rgb(255, 140, 0), 50, 60, 45, 20};
    case 'H':
        return {rgb(250, 120, 170), rgb(30, 30, 120), 70, 40, 15, 35};
    case 'I':
        return {rgb(10, 30, 40), rgb(120, 220, 250), 60, 45, 50, 30};
    case 'P':
    case 'Q':
        return {rgb(150, 150, 60), rgb(240, 240, 240), 60, 45, 30, 30};
    default:
        return {rgb(0, 0, 0), rgb(0, 0, 0), 0, 0, 0, 0};
    }
}

/* noise: +- per channel, drawn from seed; highlight: a bright frame 6 px wide. */
inline Picture picture(char letter, int noise = 0, unsigned seed = 1, bool highlight = false)
{
    Picture p;
    p.pixels.resize(std::size_t(p.width * p.height));
    const Look look = lookOf(letter);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> jitter(-noise, noise);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const double dx = double(x - look.cx) / look.rx;
            const double dy = double(y - look.cy) / look.ry;
            std::uint32_t c = (look.rx > 0 && dx * dx + dy * dy <= 1.0) ? look.figure : look.ground;
            if (letter == 'Q' && x >= 56 && x < 62 && y >= 40 && y < 46)
                c = rgb(0, 0, 0); // Q's one mark
            if (highlight && (x < 6 || y < 6 || x >= p.width - 6 || y >= p.height - 6))
                c = rgb(255, 255, 0);
            if (noise > 0) {
                auto ch = [&](int shift) { return std::clamp(int((c >> shift) & 0xFF) + jitter(random), 0, 255); };
                c = rgb(ch(16), ch(8), ch(0));
            }
            p.pixels[std::size_t(y * p.width + x)] = c;
        }
    }
    return p;
}

/* A frame of the spin animation: stripes in a different place each time. */
inline Picture motion(unsigned seed)
{
    Picture p;
    p.pixels.resize(std::size_t(p.width * p.height));
    std::mt19937 random(seed * 7919u + 13u);
    std::uniform_int_distribution<int> channel(0, 255);
    const std::uint32_t a = rgb(channel(random), channel(random), channel(random));
    const std::uint32_t b = rgb(channel(random), channel(random), channel(random));
    const int offset = int(seed * 17u % 40u);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[std::size_t(y * p.width + x)] = ((x + y + offset) / 20) % 2 ? a : b;
    return p;
}

/* Picture from between a and b: t = 0 gives a, 1 gives b. */
inline Picture blend(const Picture& a, const Picture& b, double t)
{
    Picture p = a;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        auto ch = [&](int shift) {
            const double va = (a.pixels[i] >> shift) & 0xFF;
            const double vb = (b.pixels[i] >> shift) & 0xFF;
            return int(va + (vb - va) * t + 0.5);
        };
        p.pixels[i] = rgb(ch(16), ch(8), ch(0));
    }
    return p;
}

} // namespace watchtest

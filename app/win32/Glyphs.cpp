/*
 * Draws two small icons in memory, pixel by pixel, from line segments in a 16-unit square scaled
 * to the size asked for. Each pixel's opacity comes from its distance to the nearest segment, and
 * the finished pixels become an icon that the caller owns and must destroy.
 */
#include "Glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
// Distance from point (px, py) to the segment (ax, ay)-(bx, by).
double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    // The ends must differ, since a segment of no length would divide by zero here.
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    // Clamping keeps the nearest point on the segment, which gives the strokes round ends.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// An icon of thick strokes through the given points (in a 16-unit square), anti-aliased.
HICON strokes(int size, const double (*points)[4], int count, std::uint32_t colour) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    const double scale = size / 16.0, half = 1.4 * scale;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double nearest = 1e9;
            for (int k = 0; k < count; ++k)
                nearest =
                    std::min(nearest, distanceToSegment(x + 0.5, y + 0.5, points[k][0] * scale,
                                                        points[k][1] * scale, points[k][2] * scale,
                                                        points[k][3] * scale));
            // Opacity falls from 1 to 0 over one pixel at the edge: at size 16, half is 1.4, so a
            // pixel is solid up to 0.9 from the line and clear from 1.9.
            const double cover = std::clamp(half + 0.5 - nearest, 0.0, 1.0);
            const auto alpha = static_cast<std::uint32_t>(cover * 255);
            // Premultiplied: each channel scaled by the coverage.
            const std::uint32_t r = ((colour >> 16) & 0xFF) * alpha / 255;
            const std::uint32_t g = ((colour >> 8) & 0xFF) * alpha / 255;
            const std::uint32_t b = (colour & 0xFF) * alpha / 255;
            pixels[static_cast<std::size_t>(y) * size + x] = alpha << 24 | r << 16 | g << 8 | b;
        }
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = size;
    // A negative height puts the top row first, the order in which pixels is filled.
    header.bV5Height = -size;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colourBitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                            DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colourBitmap)
        return nullptr;
    std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colourBitmap};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are freed here whether or not it succeeded.
    DeleteObject(mask);
    DeleteObject(colourBitmap);
    return icon;
}
} // namespace

HICON tickGlyph(int size) {
    // y grows downwards, and the strokes meet at (6.5, 12.5), the tick's lowest point.
    static const double points[][4] = {{2.5, 8.5, 6.5, 12.5}, {6.5, 12.5, 13.5, 3.5}};
    return strokes(size, points, 2, 0x1E8C1E);
}

HICON crossGlyph(int size) {
    static const double points[][4] = {{3.5, 3.5, 12.5, 12.5}, {12.5, 3.5, 3.5, 12.5}};
    return strokes(size, points, 2, 0xC82828);
}

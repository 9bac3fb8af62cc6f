/*
 * Turns a picture held as 32-bit words into the bytes of a PNG or PPM file, and settles which of
 * the two a name calls for. The choice and the encoding are separate steps, so a bad name or
 * format is refused with UsageError before any pixel is touched. Both encoders take rows from top
 * to bottom, pack each to three bytes a pixel through the same helper, and return the whole file
 * in a vector. The PNG path hands its rows to libpng, which gives the compressed bytes back
 * through a write callback.
 */
#include "ImageFiles.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "RenderOptions.h"

namespace {
// Lowercases only its own copy of the text, so ".PNG" matches, but the suffix must be passed in
// lowercase.
bool endsWith(std::string text, const std::string& suffix) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Shifts rather than copies memory, so the order is red, green, blue on any byte order: 0x00123456
// gives 0x12, 0x34, 0x56. The top byte is dropped.
std::vector<std::uint8_t> rgbRow(const std::uint32_t* pixels, int width) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[3 * x] = static_cast<std::uint8_t>(pixels[x] >> 16);
        row[3 * x + 1] = static_cast<std::uint8_t>(pixels[x] >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(pixels[x]);
    }
    return row;
}

std::vector<std::uint8_t> encodePpm(const std::uint32_t* pixels, int width, int height) {
    // A 2x1 picture gets the 11-byte header "P6\n2 1\n255\n" and 6 bytes of pixels, 17 in all.
    const std::string header =
        "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<std::uint8_t> bytes;
    // Sized once: grown row by row it would hold its old and new copies at once, half as much
    // memory again as the file at the worst moment.
    bytes.reserve(header.size() + static_cast<std::size_t>(width) * height * 3);
    bytes.assign(header.begin(), header.end());
    for (int y = 0; y < height; ++y) {
        const auto row = rgbRow(pixels + static_cast<std::size_t>(y) * width, width);
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

// libpng calls this with each piece of output; the io pointer is the vector that encodePng
// registered, which must outlive the writing.
void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

std::vector<std::uint8_t> encodePng(const std::uint32_t* pixels, int width, int height) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> row;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Also reached when only the info struct failed, so the write struct still has to be
        // freed; libpng accepts a null one here.
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("cannot start the PNG encoder");
    }
    // libpng reports errors by longjmp; nothing with a destructor lives across this point
    // except `bytes` and `row`, which are declared before it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("the PNG encoder failed");
    }
    png_set_write_fn(png, &bytes, appendToVector, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Assigned to the outer vector, since a longjmp out of png_write_row would skip the
        // destructor of one declared in the loop.
        row = rgbRow(pixels + static_cast<std::size_t>(y) * width, width);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}
} // namespace

ImageFormat imageFormatFor(const std::string& name, std::optional<ImageFormat> asked, bool stream) {
    std::optional<ImageFormat> named;
    if (endsWith(name, ".png"))
        named = ImageFormat::png;
    else if (endsWith(name, ".ppm"))
        named = ImageFormat::ppm;
    // Only a known extension can disagree: "a.ppm" with png asked is refused, "a.dat" with png
    // asked is written as PNG.
    if (asked && named && asked != named)
        throw UsageError("--format: \"" + name + "\" names the other format");
    if (asked || named)
        return asked ? *asked : *named;
    if (stream)
        return ImageFormat::png;
    throw UsageError("--out: \"" + name +
                     "\" must end in .png or .ppm, or --format must say which");
}

ImageFormat imageFormatNamed(const std::string& text) {
    if (text == "png")
        return ImageFormat::png;
    if (text == "ppm")
        return ImageFormat::ppm;
    throw UsageError("--format: expected png or ppm, got \"" + text + "\"");
}

std::vector<std::uint8_t> encodeImage(ImageFormat format, const std::uint32_t* pixels, int width,
                                      int height) {
    return format == ImageFormat::png ? encodePng(pixels, width, height)
                                      : encodePpm(pixels, width, height);
}

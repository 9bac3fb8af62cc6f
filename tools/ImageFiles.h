#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Encodes a picture of 0x00RRGGBB words as an 8-bit RGB file in memory.
enum class ImageFormat { png, ppm };

// The format written to `name`: the one asked for (--format), else the one its extension
// names. A stream (standard output, a pipe, a device) has no extension to go by and gets PNG
// unless asked otherwise. Throws UsageError when none fits, or when the two disagree.
ImageFormat imageFormatFor(const std::string& name, std::optional<ImageFormat> asked = {},
                           bool stream = false);
// The format that --format names: "png" or "ppm"; throws UsageError for any other.
ImageFormat imageFormatNamed(const std::string& text);

std::vector<std::uint8_t> encodeImage(ImageFormat format, const std::uint32_t* pixels, int width,
                                      int height);

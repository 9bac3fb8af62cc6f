#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Encodes a picture of 0x00RRGGBB words as an 8-bit RGB file in memory.
enum class ImageFormat { png, ppm };

// The format that a file name's extension asks for; throws UsageError for any other.
ImageFormat imageFormatFor(const std::string& fileName);

std::vector<std::uint8_t> encodeImage(ImageFormat format, const std::uint32_t* pixels, int width,
                                      int height);

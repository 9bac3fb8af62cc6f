#pragma once
#include <cstdint>
#include <span>
#include <string>

// Outputs that are streams rather than files: "-" (standard output) and names that are pipes or
// devices, such as /dev/stdout or a FIFO. A stream cannot be replaced by renaming a finished file
// onto it, and would be lost if it were; its bytes are written to it as they are.
bool isOutputStream(const std::string& name);

// Writes `bytes` to the stream `name` whole; throws std::runtime_error naming it.
void writeToStream(const std::string& name, std::span<const std::uint8_t> bytes);

// How a message names the stream.
std::string streamName(const std::string& name);

// Whether two output names write to one place: the same name, names of one file through links,
// "." and ".." or a second hard link, or standard output as "-" and as a name such as
// /dev/stdout.
bool sameOutput(const std::string& first, const std::string& second);

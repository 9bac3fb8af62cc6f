#include "platform/files/PathText.h"

// The program's paths on Windows come from the system's wide calls, turned into UTF-8 where
// they enter the program, so they are text already.
std::string pathText(const std::string& path) {
    return path;
}

#pragma once
#include <string>

// A file's path as UTF-8 text, for a message that the user reads. The program's messages are
// UTF-8 throughout (the toolkits show them as such), but a path is whatever the system gave:
// on POSIX systems bytes in the encoding of the user's locale, which may be Latin-1 or another
// that is not UTF-8. Bytes that cannot be read in that encoding show as U+FFFD.
std::string pathText(const std::string& path);

#pragma once
#include <string>

// Win32 speaks UTF-16; the rest of the program speaks UTF-8.
std::wstring wide(const std::string& text);
std::string narrow(const std::wstring& text);

// The system's description of an error code, for messages.
std::string systemMessage(unsigned long code);

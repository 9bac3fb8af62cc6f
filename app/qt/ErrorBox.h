#pragma once
#include <functional>
#include <string>

// Shows an error to the user: a message box captioned with the application's title.
using ErrorReporter = std::function<void(const std::string& message)>;

ErrorReporter errorBox();

// Runs one of a window's handlers; what it throws is reported and the program goes on.
void guarded(const ErrorReporter& report, const std::function<void()>& handler);

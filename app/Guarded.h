#pragma once
#include <functional>
#include <string>

// Shows an error to the user; each toolkit gives one (a message box captioned "Orvane").
using ErrorReporter = std::function<void(const std::string& message)>;

// Runs one of a window's handlers; what it throws is reported and the program goes on.
void guarded(const ErrorReporter& report, const std::function<void()>& handler);

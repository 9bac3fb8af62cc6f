#pragma once

// The title of the application and caption of its message boxes.
constexpr const char* applicationTitle = "Orvane";

#pragma once
#include <windows.h>

// The screen's scale, for a window, on every Windows that the saver runs on. Windows 10 (1607)
// gave each monitor a scale of its own; the functions that read it are looked up when the
// program runs, since a file that imports them fails to load on Windows 7, 8 and 8.1, where
// the whole desktop has one scale.

// Dots per inch of the screen that the window is on (96 at 100%).
UINT dpiOf(HWND window);

// GetSystemMetrics for the given dots per inch.
int systemMetricForDpi(int index, UINT dpi);

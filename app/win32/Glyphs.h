#pragma once
#include <windows.h>

// The OK and Cancel buttons' glyphs, a green tick and a red cross, drawn here at the size that
// small icons have on this screen: Win32 has no stock glyphs for these buttons.
HICON tickGlyph(int size);
HICON crossGlyph(int size);

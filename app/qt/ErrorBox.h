#pragma once
#include "app/Guarded.h"

// The error box on Qt: a critical message box captioned with the application's title.
ErrorReporter errorBox();

// The same as one line on stderr, "orvane: " and the message: for a hack, whose daemon's user
// may not be at the screen and whose daemon keeps a log.
ErrorReporter errorLine();

#pragma once
#include "app/Guarded.h"

// The error box on Qt: a critical message box captioned with the application's title.
ErrorReporter errorBox();

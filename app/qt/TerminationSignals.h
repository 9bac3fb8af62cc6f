#pragma once

// Ends the program on SIGTERM, SIGINT and SIGHUP: a preview whose host is gone, or a hack that
// XScreenSaver stops, must not go on drawing. Once the main loop runs (MainLoop.h) a signal
// ends it from the loop's thread; before, it ends the program at once, whatever the start is
// waiting for.
void quitOnTerminationSignals();

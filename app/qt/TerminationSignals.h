#pragma once

// Ends the Qt event loop, and with it the program, on SIGTERM, SIGINT and SIGHUP: a preview
// whose host is gone, or a hack that XScreenSaver stops, must not go on drawing.
void quitOnTerminationSignals();

// True once such a signal has come: the main loop must not start (a signal that came while an
// error box was open has only ended the box's loop).
bool terminationRequested();

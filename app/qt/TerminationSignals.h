#pragma once

// Ends the Qt event loop, and with it the program, on SIGTERM, SIGINT and SIGHUP: a preview
// whose host is gone, or a hack that XScreenSaver stops, must not go on drawing.
void quitOnTerminationSignals();

#pragma once

// Ends the Qt event loop, and with it the program, on SIGTERM, SIGINT and SIGHUP: a preview
// whose host is gone, or a hack that XScreenSaver stops, must not go on drawing.
void quitOnTerminationSignals();

// Runs the main loop, to which the signals are handed from then on; before it they end the
// program at once, whatever the start is waiting for.
void runMainLoop();

// Ends the program: every running loop ends, and a main loop that has not started yet will not
// start (a window can close while it is being made, before there is a loop to end).
void endProgram();

// True once such a signal has come or endProgram ran: the main loop must not start (a signal
// that came while an error box was open has only ended the box's loop).
bool terminationRequested();

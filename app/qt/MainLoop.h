#pragma once

// Runs the Qt main loop until endProgram. Before the loop starts there is nothing to hand an
// end to: a signal that comes then ends the program at once (see TerminationSignals).
void runMainLoop();

// True while runMainLoop runs; safe to read from a signal handler.
bool mainLoopRunning();

// Ends the program: every running loop ends, and a main loop that has not started yet will not
// start (a window can close while it is being made, before there is a loop to end).
void endProgram();

// True once endProgram ran, for a signal or a closed window: the main loop must not start (a
// signal that came while an error box was open has only ended the box's loop).
bool terminationRequested();

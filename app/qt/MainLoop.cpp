#include "MainLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <csignal>

namespace {
bool requested = false;
volatile std::sig_atomic_t loopRunning = 0; // read by the termination signals' handler
} // namespace

void runMainLoop() {
    loopRunning = 1;
    QCoreApplication::exec();
    loopRunning = 0;
}

bool mainLoopRunning() {
    return loopRunning != 0;
}

void endProgram() {
    requested = true;
    // exit, not quit: every running loop ends, a modal box's included, and no window is asked
    // whether it agrees. Without a running loop there is nothing to end, and an exit then would
    // also end, at once, the loop of the message box that may follow.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool terminationRequested() {
    return requested;
}

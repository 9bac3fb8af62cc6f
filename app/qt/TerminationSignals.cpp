#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "MainLoop.h"

namespace {
int signalPipe[2] = {-1, -1}; // written by the handler, read on the GUI thread

// Until the main loop runs there is no loop to hand the signal to, and the start may be waiting
// on the system (a slow file, a busy X server): the signal then ends the program at once.
void onSignal(int) {
    if (!mainLoopRunning())
        ::_exit(0);
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
    // The loop takes the signal between two events; a layout that holds the thread longer (a
    // huge window) must not hold up the end, which comes a second later in any case.
    ::alarm(1);
}

void onLateEnd(int) {
    ::_exit(0);
}
} // namespace

void quitOnTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
        endProgram();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    action.sa_handler = onLateEnd;
    sigaction(SIGALRM, &action, nullptr);
}

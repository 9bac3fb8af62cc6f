#pragma once

// While Qt starts, its messages are held back. If it cannot start (a display that drops the
// connection, a platform that does not load), Qt prints a page of advice and aborts, where a
// hack must end with one line and exit 1: that line is printed instead, and the program ends.
// Once Qt has started, what was held is printed as it would have been.
class ToolkitStart {
public:
    ToolkitStart();
    // Qt is up: its messages go out as usual from now on.
    void started();
};

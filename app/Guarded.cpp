/*
 * Passes a handler's exception to the reporter, with an empty message for non-standard types.
 */
#include "Guarded.h"

#include <exception>

void guarded(const ErrorReporter& report, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        report(error.what());
    } catch (...) {
        report("");
    }
}

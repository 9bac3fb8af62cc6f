#include "ToolkitStart.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {
QtMessageHandler usualHandler = nullptr;
QStringList held;

void holdWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held.append(qFormatLogMessage(type, context, text));
        return;
    }
    // The first thing Qt said is why (e.g. "could not connect to display :0"); its fatal message
    // is only the advice that follows.
    const QString why = held.isEmpty() ? text : held.first();
    std::fprintf(stderr, "orvane: the window system could not be started: %s\n",
                 why.section('\n', 0, 0).toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}
} // namespace

ToolkitStart::ToolkitStart() { usualHandler = qInstallMessageHandler(holdWhileStarting); }

void ToolkitStart::started() {
    qInstallMessageHandler(usualHandler);
    for (const QString& line : held)
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    held.clear();
}

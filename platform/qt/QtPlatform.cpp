#include "QtPlatform.h"

#include <QTimer>
#include <QtGlobal>

#include <exception>

namespace {
class QtTimer : public Timer {
public:
    QtTimer(TimerInterval interval, TimerCallback onTick) {
        timer.setInterval(static_cast<int>(interval.count()));
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [onTick = std::move(onTick)] {
            // An exception must not cross Qt's event loop; a frame that fails is skipped, and
            // a box every 40 ms would help nobody.
            try {
                onTick();
            } catch (const std::exception& error) {
                qWarning("Orvane: a frame failed: %s", error.what());
            }
        });
    }
    void setEnabled(bool enabled) override {
        // QTimer::start() on a running timer begins its interval again; the clock enables its
        // timer at every check of its window, so a restart there would delay every frame.
        if (enabled && !timer.isActive())
            timer.start();
        else if (!enabled)
            timer.stop();
    }
    bool enabled() const override { return timer.isActive(); }

private:
    QTimer timer;
};
} // namespace

std::unique_ptr<Timer> QtTimers::createTimer(TimerInterval interval, TimerCallback onTick) {
    return std::make_unique<QtTimer>(interval, std::move(onTick));
}

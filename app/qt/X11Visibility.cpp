/*
 * Works out whether a widget's X11 window can be seen and tells its RunningScene. Two facts are
 * kept: viewable, from the map state, and covered, from visibility events. X events and the window
 * check given to the runner update them, and report() passes on the two combined. Events count
 * only once watch() has selected them on the window.
 */
#include "X11Visibility.h"

#include <QCoreApplication>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/qt/X11Connection.h"

X11Visibility::X11Visibility(QWidget& window, RunningScene& running,
                             std::function<void()> alsoCheck)
    : widget(window), runner(running), connected(qtX11Connection() != nullptr) {
    if (!connected)
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    runner.watchDisplayPower(&power);
    runner.setWindowCheck([this, alsoCheck = std::move(alsoCheck)] {
        checkVisibility();
        if (alsoCheck)
            alsoCheck();
    });
}

X11Visibility::~X11Visibility() {
    if (!connected)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // The callback captures this and the runner was given a pointer to power, so both are
    // withdrawn before this object goes.
    runner.setWindowCheck({});
    runner.watchDisplayPower(nullptr);
}

void X11Visibility::watch() {
    xcb_connection_t* c = qtX11Connection();
    // internalWinId() gives 0 while the widget has no native window, where winId() would create
    // one.
    const auto window = static_cast<xcb_window_t>(widget.internalWinId());
    if (!c || !window || window == watched)
        return;
    // Added to the events that the toolkit already takes from this window, not in their place.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE |
                          XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(attributes);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    watched = window;
}

// Asks the server instead of waiting for an event: unmapping an ancestor makes this window
// unviewable but sends it no UnmapNotify.
void X11Visibility::checkVisibility() {
    // Repeated at each check, so a window that gets its id late, or gets a new one, is still
    // picked up.
    watch();
    xcb_connection_t* c = qtX11Connection();
    if (!c || !watched)
        return;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, watched), nullptr);
    if (!attributes)
        return; // gone: what ends the window is not decided here
    // The attributes say nothing about covering, so covered keeps what the last VisibilityNotify
    // set.
    viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    report();
}

void X11Visibility::report() {
    runner.setVisible(viewable && !covered);
}

bool X11Visibility::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !watched)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client with SendEvent; without it, 0x8F becomes
    // 15, VisibilityNotify.
    switch (event->response_type & 0x7F) {
    case XCB_VISIBILITY_NOTIFY: {
        const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
        if (visibility->window == watched) {
            // Sent only to a viewable window, also when it has just become viewable again.
            viewable = true;
            covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
            report();
        }
        break;
    }
    case XCB_UNMAP_NOTIFY:
        if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == watched) {
            viewable = false;
            report();
        }
        break;
    case XCB_MAP_NOTIFY:
        if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == watched)
            checkVisibility(); // viewable only if every window above it is mapped too
        break;
    }
    return false; // the toolkit handles every event as before
}

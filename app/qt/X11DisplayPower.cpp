/*
 * Asks the X server afresh at each call and answers lit whenever it cannot get a reply.
 */
#include "X11DisplayPower.h"

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/qt/X11Connection.h"

bool X11DisplayPower::displayOn() {
    xcb_connection_t* c = qtX11Connection();
    if (!c)
        return true;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_dpms_id);
    if (!extension || !extension->present)
        return true;
    xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr);
    if (!info)
        return true;
    // With power management disabled, state is 0 and the level is not consulted.
    const bool on = !info->state || info->power_level == XCB_DPMS_DPMS_MODE_ON;
    std::free(info);
    return on;
}

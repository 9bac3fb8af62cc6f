/*
 * Changes only what the run sets; moons are laid out again only for a new count.
 */
#include "Overrides.h"

#include "scene/TOrvane.h"

void Overrides::applyTo(TOrvane& scene) const {
    if (showSun)
        scene.setShowSun(*showSun);
    if (moons && *moons != scene.getMoonCount()) {
        scene.setMoonCount(*moons);
        scene.layoutMoons();
    }
}

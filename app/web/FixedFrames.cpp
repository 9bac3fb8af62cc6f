#include "FixedFrames.h"

#include "platform/arithmetic/Random.h"
#include "platform/headless/HeadlessImage.h"
#include "scene/TOrvane.h"

std::uint64_t fixedFrames::hashAt(double angle, InstructionSet set) {
    HeadlessImage image(width, height);
    SystemProcessors processors(workers, set);
    FixedSettings settings;
    TOrvane scene(&image, processors, settings);
    RandSeed(seed);
    scene.setMoonCount(moons);
    scene.layoutMoons();
    sunAngle = angle;
    scene.step();

    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint32_t word : image.pixels)
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (word >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    return hash;
}

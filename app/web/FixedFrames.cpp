/*
 * Draws one seeded scene into a picture in memory and folds its pixels into a 64-bit hash.
 */
#include "FixedFrames.h"

#include "platform/headless/HeadlessImage.h"
#include "scene/SceneDescription.h"

std::uint64_t fixedFrames::hashAt(double angle, InstructionSet set) {
    HeadlessImage image(width, height);
    SystemProcessors processors(workers, set);
    SunOrbit sun;
    TOrvane scene(&image, processors, SeededScene{moons, true, seed}, sun);
    scene.drawAt(angle);

    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint32_t word : image.pixels)
        for (int byte = 0; byte < 4; ++byte) {
            // Shifting makes the byte order the same on every machine: 0x00112233 gives 33, 22,
            // 11, 00.
            hash ^= (word >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    return hash;
}

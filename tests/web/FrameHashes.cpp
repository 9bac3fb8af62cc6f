// The fixed scene's frames drawn by the WebAssembly build, under Node, with the loops of every
// instruction set it has: each must hash to the native build's value. Prints one line a frame,
// "angle hash", which the page's test compares with the page's own.
#include <cstdio>

#include "FrameHashes.h"
#include "app/web/FixedFrames.h"

int main() {
    int wrong = 0;
    for (const auto& [angle, expected] : fixedFrameHashes) {
        // The line of the widest set, the page's own, comes last; every other set must agree.
        std::uint64_t hash = 0;
        for (InstructionSet set : supportedInstructionSets()) {
            hash = fixedFrames::hashAt(angle, set);
            if (hash != expected) {
                std::printf(
                    "%g %llu  WRONG with the %s loops: the native frame's hash is different\n",
                    angle, static_cast<unsigned long long>(hash), nameOf(set));
                ++wrong;
            }
        }
        if (hash == expected)
            std::printf("%g %llu\n", angle, static_cast<unsigned long long>(hash));
    }
    if (wrong)
        std::printf("%d of the frames differ from the native ones\n", wrong);
    return wrong ? 1 : 0;
}

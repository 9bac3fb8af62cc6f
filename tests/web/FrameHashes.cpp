// The fixed scene's frames drawn by the WebAssembly build, under Node: each must hash to the
// native build's value. Prints one line a frame, "angle hash", which the page's test compares
// with the page's own.
#include <cstdio>

#include "FrameHashes.h"
#include "app/web/FixedFrames.h"

int main() {
    int wrong = 0;
    for (const auto& [angle, expected] : fixedFrameHashes) {
        const std::uint64_t hash = fixedFrames::hashAt(angle);
        std::printf("%g %llu%s\n", angle, static_cast<unsigned long long>(hash),
                    hash == expected ? "" : "  WRONG: the native frame's hash is different");
        wrong += hash != expected;
    }
    if (wrong)
        std::printf("%d of the frames differ from the native ones\n", wrong);
    return wrong ? 1 : 0;
}

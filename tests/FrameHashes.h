#pragma once
#include <cstdint>
#include <utility>

// The frames of one fixed scene, the same to the bit on every platform and build: 60 moons laid
// out from seed 42 on a 320x200 picture, drawn by 4 workers, with the sun at each angle below.
// The hashes (FNV-1a of the pixel words, their bytes from the lowest) were taken from the Linux
// build; the Windows, 32-bit, arm64 and WebAssembly builds must reproduce them.
constexpr std::pair<double, std::uint64_t> fixedFrameHashes[] = {{0.0, 15535472246055428772ull},
                                                                 {1.3, 12583314448760382877ull},
                                                                 {2.9, 2557112917598546969ull},
                                                                 {4.6, 7025965726886967876ull},
                                                                 {1000.05, 5799166033569647825ull}};

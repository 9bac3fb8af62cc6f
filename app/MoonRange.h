#pragma once

// The moon counts that a user can choose: the settings dialog's track bar and a hack's -moons.
// (A settings file may hold others; the scene keeps within its own, wider bounds.)
constexpr int fewestMoons = 1;
constexpr int mostMoons = 250;

#pragma once
#include "Files.h"
#include "Processors.h"
#include "Timers.h"
#include "UserValues.h"

// What a shell hands its windows of the system it runs on, one small interface for each user:
// the settings store takes the files and the user's values, the scene the processors, the
// frame clock the timers. Each shell fills it from its own answers; tests fake the one they
// need.
struct Platform {
    Files& files;
    UserValues& userValues;
    Timers& timers;
    Processors& processors;
};

#pragma once
// --instructions=SET, read the same way by every benchmark program that draws: it measures the
// loops of a narrower set than the widest this processor runs.
#include <cstdio>
#include <string>

#include "platform/InstructionSets.h"

namespace bench {

// The names of the sets this processor runs, for messages.
inline std::string runnableSetNames() {
    std::string names;
    for (InstructionSet set : supportedInstructionSets())
        names += std::string(names.empty() ? "" : ", ") + nameOf(set);
    return names;
}

// Takes --instructions=SET out of argv (so that what follows reads the rest as before) and puts
// the set in `set`. False, with the reason on stderr, for a set this processor does not run, a
// name that is no set, or the option given twice.
inline bool takeInstructionsOption(int& argc, char** argv, InstructionSet& set) {
    const std::string prefix = "--instructions=";
    bool taken = false;
    for (int i = 1; i < argc;) {
        const std::string arg = argv[i];
        if (arg.rfind(prefix, 0) != 0) {
            ++i;
            continue;
        }
        if (taken) {
            std::fprintf(stderr, "%s: --instructions is given twice\n", argv[0]);
            return false;
        }
        const std::string name = arg.substr(prefix.size());
        bool known = false;
        for (InstructionSet runs : supportedInstructionSets())
            if (name == nameOf(runs)) {
                set = runs;
                known = true;
            }
        if (!known) {
            std::fprintf(stderr, "%s: no instruction set \"%s\" here; this processor runs: %s\n",
                         argv[0], name.c_str(), runnableSetNames().c_str());
            return false;
        }
        taken = true;
        for (int k = i; k + 1 < argc; ++k)
            argv[k] = argv[k + 1];
        argv[--argc] = nullptr;
    }
    return true;
}

} // namespace bench

#pragma once
#include "InstructionSets.h"

// What a scene's workers run on: how many processors, and which instruction set their loops use.
class Processors {
public:
    virtual ~Processors() = default;

    // Workers per pass: the logical processors reported at start-up.
    virtual int processorCount() const = 0;

    // The instruction set that the per-pixel loops use: the widest this processor runs.
    virtual InstructionSet instructionSet() const = 0;
};

// This machine's processors, or a count and a set that the caller chooses (a renderer's
// --threads; a test that draws with each set the processor runs).
class SystemProcessors : public Processors {
public:
    SystemProcessors();
    explicit SystemProcessors(int count, InstructionSet set = widestInstructionSet())
        : count(count), set(set) {}

    int processorCount() const override { return count; }
    InstructionSet instructionSet() const override { return set; }

private:
    int count;
    InstructionSet set;
};

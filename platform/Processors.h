#pragma once
#include <memory>
#include <mutex>

#include "InstructionSets.h"
#include "threads/BandWorkers.h"

// What a scene's workers run on: how many processors, which instruction set their loops use, and
// the one team of workers that draws on them.
class Processors {
public:
    Processors() = default;
    // Processors given other answers are other processors, with a team of their own to come; the
    // scenes made on the ones before must be gone by then.
    Processors(const Processors&) {}
    Processors& operator=(const Processors&) {
        team.reset();
        return *this;
    }
    virtual ~Processors() = default;

    // Workers per pass: the logical processors reported at start-up.
    virtual int processorCount() const = 0;

    // The instruction set that the per-pixel loops use: the widest this processor runs.
    virtual InstructionSet instructionSet() const = 0;

    // Threading: the processors are the process's, not a picture's. One band per processor, run
    // by a worker made at the first call and kept while these processors last (the last band by
    // the thread that asks for the pass), draws every scene drawn on them (every output of a
    // saver), one scene's pass after another: more workers than processors would only take
    // turns, each with its own stack. A scene's bands are its own either way, so its frames are
    // the same bits as on a team of its own.
    BandWorkers& workers();

private:
    std::mutex making;
    std::unique_ptr<BandWorkers> team;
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

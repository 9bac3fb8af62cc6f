// The benchmarks' --instructions option: taken out of the arguments, leaving the others in order
// for the benchmark library, or refused with nothing measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/InstructionOption.h"

namespace {
struct Taken {
    bool accepted;
    InstructionSet set;
    std::vector<std::string> left; // the arguments after the program's name
};

// Calls the option parser as a program's main would, with a program name in front and a null at
// the end. The pointers in argv lead into the strings of arguments, so that vector must not change
// once they are taken.
Taken take(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "bench");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());
    // Starts at the widest set, so a call that finds no option is seen to leave the value alone.
    InstructionSet set = widestInstructionSet();
    const bool accepted = bench::takeInstructionsOption(argc, argv.data(), set);
    EXPECT_EQ(argv[argc], nullptr) << "the arguments still end with a null";
    // The parser lowers argc by what it took out; the remaining arguments are copied before their
    // strings go away with this function.
    return {accepted, set, std::vector<std::string>(argv.begin() + 1, argv.begin() + argc)};
}
} // namespace

TEST(InstructionOption, TakesTheSetAndLeavesTheOtherArgumentsInOrder) {
    const InstructionSet baseline = InstructionSet::baseline; // every processor runs it
    const std::string option = std::string("--instructions=") + nameOf(baseline);
    // The option alone, then first, in the middle and last: the gap must close wherever it was.
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> left;
    } cases[] = {
        {{option}, {}},
        {{option, "--benchmark_filter=x"}, {"--benchmark_filter=x"}},
        {{"a", option, "b"}, {"a", "b"}},
        {{"a", "b", option}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        const Taken taken = take(c.arguments);
        EXPECT_TRUE(taken.accepted);
        EXPECT_EQ(taken.set, baseline);
        EXPECT_EQ(taken.left, c.left);
    }
}

// Only the form with "=" is the option, so the bare word and its value pass through as two
// ordinary arguments.
TEST(InstructionOption, WithoutItTheWidestSetAndEveryArgumentStay) {
    const Taken taken = take({"--instructions", "avx2", "--benchmark_filter=x"});
    EXPECT_TRUE(taken.accepted) << "the option's other spellings are left for the caller to refuse";
    EXPECT_EQ(taken.set, widestInstructionSet());
    EXPECT_EQ(taken.left,
              (std::vector<std::string>{"--instructions", "avx2", "--benchmark_filter=x"}));
}

// Names must match in case, an empty name is none, and a repeat is refused even when both name the
// same valid set.
TEST(InstructionOption, UnknownNamesAndASecondOptionAreRefused) {
    const std::string baseline = std::string("--instructions=") + nameOf(InstructionSet::baseline);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--instructions=no-such-set"},
          {"--instructions="},
          {"--instructions=BASELINE"},
          {baseline, baseline}})
        EXPECT_FALSE(take(arguments).accepted) << arguments.front();
}

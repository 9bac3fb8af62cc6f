/*
 * Splits an output name once into the text before and after its frame number, then builds names
 * from those parts and recognises them again. The constructor does all the checking and throws
 * UsageError, so the other methods can rely on a well-formed pattern. A name without a number
 * keeps all its text in the first part.
 */
#include "OutputPattern.h"

#include <algorithm>

#include "RenderOptions.h"

OutputPattern::OutputPattern(const std::string& text) {
    std::string* part = &before;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *part += text[i];
            continue;
        }
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            *part += '%';
            i = j;
            continue;
        }
        const bool zero = j < text.size() && text[j] == '0';
        if (zero)
            ++j;
        int width = 0;
        // Stopping once the width reaches 100 keeps it from overflowing: "%9999d" stops at 999,
        // and the next test refuses it.
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && width < 100)
            width = width * 10 + (text[j++] - '0');
        if (j >= text.size() || text[j] != 'd' || width > 64)
            throw UsageError("--out: only %d, %Nd, %0Nd (N up to 64) and %% may stand in \"" +
                             text + "\"");
        if (hasNumber)
            throw UsageError("--out: \"" + text + "\" has more than one frame number");
        hasNumber = true;
        zeroPad = zero;
        minimumWidth = width;
        part = &after;
        // Leaves i on the 'd', which the loop's own increment then steps over.
        i = j;
    }
}

std::string OutputPattern::nameFor(int frame) const {
    if (!hasNumber)
        return before;
    std::string number = std::to_string(frame);
    // The width is a minimum: with %04d frame 7 becomes "0007", while 12345 stays whole.
    if (static_cast<int>(number.size()) < minimumWidth)
        number.insert(0, minimumWidth - number.size(), zeroPad ? '0' : ' ');
    return before + number + after;
}

bool OutputPattern::namesFrame(const std::string& name, int frames) const {
    if (!hasNumber)
        return frames > 0 && name == before;
    // Read the number back from between the fixed parts, then write it again: a name that
    // the pattern would write differently (other padding, a sign) names no frame.
    if (name.size() < before.size() + after.size() || name.compare(0, before.size(), before) != 0 ||
        name.compare(name.size() - after.size(), after.size(), after) != 0)
        return false;
    // The size test above keeps this length from wrapping below zero; an empty number is refused
    // at the end, having no digits.
    const std::string number =
        name.substr(before.size(), name.size() - before.size() - after.size());
    long long frame = 0;
    bool digits = false;
    for (const char c : number) {
        if (c == ' ' && !digits)
            continue;
        if (c < '0' || c > '9')
            return false;
        digits = true;
        // Capped at `frames`, so a long run of digits cannot overflow: with 100 frames, "250" goes
        // 2, 25, 100 and is out of range.
        frame = std::min<long long>(frame * 10 + (c - '0'), frames);
    }
    return digits && frame < frames && nameFor(static_cast<int>(frame)) == name;
}

#include "OutputPattern.h"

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
        i = j;
    }
}

std::string OutputPattern::nameFor(int frame) const {
    if (!hasNumber)
        return before;
    std::string number = std::to_string(frame);
    if (static_cast<int>(number.size()) < minimumWidth)
        number.insert(0, minimumWidth - number.size(), zeroPad ? '0' : ' ');
    return before + number + after;
}

#pragma once
#include <string>

// The --out name: a plain file name, or a pattern with one printf-style frame number (%d,
// %4d or %04d; %% for a percent sign) that names one file per frame. The pattern is expanded
// here, never handed to printf.
class OutputPattern {
public:
    explicit OutputPattern(const std::string& text); // throws UsageError
    bool numbered() const { return hasNumber; }
    std::string nameFor(int frame) const;
    // Whether `name` is the name of one of the first `frames` frames, as written.
    bool namesFrame(const std::string& name, int frames) const;

private:
    std::string before, after;
    bool hasNumber = false;
    bool zeroPad = false;
    int minimumWidth = 0;
};

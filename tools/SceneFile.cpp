#include "SceneFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <streambuf>

#include "../platform/files/StandardFiles.h"
#include "RenderOptions.h"

using nlohmann::json;

namespace {
constexpr int maximumRadius = 10000;
constexpr int maximumDepth = 1000;
constexpr std::size_t readChunk = 64 << 10;

// The bytes of a source, refused past maximumSceneFileBytes.
class BoundedInput : public std::streambuf {
public:
    explicit BoundedInput(const SceneSource& source) : source(source) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        // One byte more than is left tells a file of exactly the limit from a longer one.
        const std::size_t got = source(buffer.data(), std::min(buffer.size(), left + 1));
        if (got > left)
            throw SceneFileError("larger than " + std::to_string(maximumSceneFileBytes) + " bytes");
        left -= got;
        if (got == 0)
            return traits_type::eof();
        setg(buffer.data(), buffer.data(), buffer.data() + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    const SceneSource& source;
    std::size_t left = maximumSceneFileBytes;
    std::array<char, readChunk> buffer;
};

// A value as the file gave it, before its range is known: the range of a centre depends on the
// picture's size, which may come later in the file.
struct Value {
    bool given = false;
    bool whole = false; // a JSON integer
    long long number = 0;
    bool isBool = false;
    bool flag = false;
};

struct MoonValues {
    bool isObject = false;
    Value colour, radius;
    bool centreGiven = false;
    bool centreIsArray = false;
    std::size_t centreCount = 0;
    std::array<Value, 3> centre;
};

// True when a JSON number's text names a whole number: no digit that the exponent leaves after
// the point is other than 0. Decided on the text, since a double would round 1.0000000000000001
// to 1.
bool writesWholeNumber(const std::string& text) {
    const auto exponentAt = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string::npos) {
        const std::string digits = text.substr(exponentAt + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        for (const char c : digits)
            if (c >= '0' && c <= '9')
                exponent = std::min(exponent * 10 + (c - '0'), 1000000LL); // beyond any digit count
        if (negative)
            exponent = -exponent;
    }
    const auto point = mantissa.find('.');
    // The digits after the point, then the digits before it that a negative exponent moves
    // after the point: each must be 0, unless every digit is.
    std::string fraction = point == std::string::npos ? "" : mantissa.substr(point + 1);
    std::string whole = mantissa.substr(0, point);
    if (!whole.empty() && whole[0] == '-')
        whole.erase(0, 1);
    const bool allZero = (whole + fraction).find_first_not_of('0') == std::string::npos;
    if (allZero)
        return true;
    const std::size_t afterPoint =
        exponent >= 0 ? 0 : static_cast<std::size_t>(std::min<long long>(-exponent, 1000000));
    const std::size_t movedFromWhole = std::min(afterPoint, whole.size());
    const std::string belowOne = whole.substr(whole.size() - movedFromWhole) + fraction;
    const std::size_t keptByExponent =
        exponent > 0 ? static_cast<std::size_t>(exponent) : std::size_t{0};
    if (afterPoint > whole.size())
        return false; // a nonzero digit lands after the point
    if (belowOne.size() <= keptByExponent)
        return true;
    return belowOne.find_first_not_of('0', keptByExponent) == std::string::npos;
}

// Reads the JSON events in order and keeps only the values that a scene uses, so that what an
// ignored key holds costs no memory. Every container is one of these places; anything inside
// an ignored value is only counted.
class SceneReader : public nlohmann::json_sax<json> {
public:
    Value width, height, showSun;
    bool moonsGiven = false;
    bool moonsIsArray = false;
    std::vector<MoonValues> moons;

    bool null() override { return scalar({.given = true}); }
    bool boolean(bool value) override {
        return scalar({.given = true, .isBool = true, .flag = value});
    }
    bool number_integer(number_integer_t value) override {
        return scalar({.given = true, .whole = true, .number = value});
    }
    bool number_unsigned(number_unsigned_t value) override {
        // Beyond the signed range is beyond every field's range too: keep it out of range there.
        constexpr auto most = static_cast<number_unsigned_t>(std::numeric_limits<long long>::max());
        return scalar({.given = true,
                       .whole = true,
                       .number = static_cast<long long>(std::min(value, most))});
    }
    bool number_float(number_float_t value, const string_t& text) override {
        // 32.0 and 1e1 are whole numbers written another way; 32.5 and 1e-1 are not.
        if (!writesWholeNumber(text))
            return scalar({.given = true});
        // Beyond the signed range is beyond every field's range too: keep it out of range there.
        constexpr double limit = 9.2e18;
        const long long number = value >= limit    ? std::numeric_limits<long long>::max()
                                 : value <= -limit ? std::numeric_limits<long long>::min()
                                                   : static_cast<long long>(value);
        return scalar({.given = true, .whole = true, .number = number});
    }
    bool string(string_t&) override { return scalar({.given = true}); }
    bool binary(binary_t&) override { return scalar({.given = true}); }

    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        if (ignoredDepth > 0)
            return true;
        currentKey = name;
        const auto repeated = [&](std::vector<std::string>& seen, const std::string& where) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                throw SceneFileError(where + ": \"" + name + "\" is given twice");
            seen.push_back(name);
        };
        if (places.back() == Place::root)
            repeated(rootKeys, "scene");
        else if (places.back() == Place::moon && isMoonKey(name))
            repeated(moonKeys, "scene.moons[" + std::to_string(moons.size() - 1) + "]");
        return true;
    }

    bool parse_error(std::size_t, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        // A number beyond a double's range (1e400) stops the parser, which names only the
        // number: the place names the field, as for any other number out of its range. The
        // parser cannot go on past it, so in a key the scene ignores it is refused too.
        constexpr int numberOverflow = 406;
        if (error.id == numberOverflow)
            throw SceneFileError(placeOfNextValue() + ": " + token + " is out of range");
        // The library's message reads "[json.exception.parse_error.101] parse error at line 2,
        // column 12: syntax error ..."; the place and the reason are what a reader needs.
        std::string message = error.what();
        const auto place = message.find("at line ");
        if (place != std::string::npos)
            message = message.substr(place + 3);
        else if (const auto bracket = message.find("] "); bracket != std::string::npos)
            message = message.substr(bracket + 2);
        throw SceneFileError(message);
    }

private:
    enum class Place { root, moons, moon, centre };

    static bool isMoonKey(const std::string& name) {
        return name == "colour" || name == "radius" || name == "centre";
    }

    // The name of the value that starts now, for a message: its field, or, inside a value that
    // the scene ignores, the outermost such value.
    std::string placeOfNextValue() const {
        if (places.empty())
            return "scene";
        if (ignoredDepth > 0)
            return ignoredPlace;
        const auto moon = [](std::size_t index) {
            return "scene.moons[" + std::to_string(index) + "]";
        };
        switch (places.back()) {
        case Place::root:
            return "scene." + currentKey;
        case Place::moons:
            return moon(moons.size());
        case Place::moon:
            return moon(moons.size() - 1) + "." + currentKey;
        case Place::centre:
            return moon(moons.size() - 1) + ".centre[" + std::to_string(moons.back().centreCount) +
                   "]";
        }
        return "scene";
    }

    // Where the value that starts now belongs; nullptr when the scene ignores it.
    Value* slotForScalar() {
        if (places.empty())
            throw SceneFileError("the scene must be a JSON object");
        switch (places.back()) {
        case Place::root:
            if (currentKey == "width")
                return &width;
            if (currentKey == "height")
                return &height;
            if (currentKey == "showSun")
                return &showSun;
            if (currentKey == "moons")
                moonsGiven = true;
            return nullptr;
        case Place::moons:
            addMoon();
            return nullptr;
        case Place::moon:
            if (currentKey == "colour")
                return &moons.back().colour;
            if (currentKey == "radius")
                return &moons.back().radius;
            if (currentKey == "centre")
                moons.back().centreGiven = true;
            return nullptr;
        case Place::centre: {
            MoonValues& moon = moons.back();
            return moon.centreCount < 3 ? &moon.centre[moon.centreCount++]
                                        : (++moon.centreCount, nullptr);
        }
        }
        return nullptr;
    }

    void addMoon() {
        if (moons.size() == static_cast<std::size_t>(TOrvane::maximumMoonCount))
            throw SceneFileError("scene.moons: at most " +
                                 std::to_string(TOrvane::maximumMoonCount) + " moons");
        moons.emplace_back();
    }

    bool scalar(const Value& value) {
        if (ignoredDepth > 0)
            return true;
        if (Value* slot = slotForScalar())
            *slot = value;
        return true;
    }

    bool open(bool isObject) {
        if (ignoredDepth > 0) {
            ++ignoredDepth;
            return true;
        }
        const std::string place = placeOfNextValue();
        if (places.empty()) {
            if (!isObject)
                throw SceneFileError("the scene must be a JSON object");
            places.push_back(Place::root);
            return true;
        }
        std::optional<Place> inside;
        switch (places.back()) {
        case Place::root:
            if (currentKey == "moons") {
                moonsGiven = true;
                moonsIsArray = !isObject;
                if (!isObject)
                    inside = Place::moons;
            } else if (Value* slot = slotForScalar()) {
                *slot = {.given = true}; // a container where a number or flag belongs
            }
            break;
        case Place::moons:
            addMoon();
            moons.back().isObject = isObject;
            if (isObject) {
                inside = Place::moon;
                moonKeys.clear();
            }
            break;
        case Place::moon:
            if (currentKey == "centre") {
                moons.back().centreGiven = true;
                moons.back().centreIsArray = !isObject;
                if (!isObject)
                    inside = Place::centre;
            } else if (Value* slot = slotForScalar()) {
                *slot = {.given = true};
            }
            break;
        case Place::centre:
            slotForScalar(); // counts the element, which is no whole number
            break;
        }
        if (inside) {
            places.push_back(*inside);
        } else {
            ignoredDepth = 1;
            ignoredPlace = place;
        }
        return true;
    }

    bool close() {
        if (ignoredDepth > 0)
            --ignoredDepth;
        else
            places.pop_back();
        return true;
    }

    std::vector<Place> places; // the containers open around the current value that matter
    std::size_t ignoredDepth = 0;
    std::string ignoredPlace; // the name of the outermost ignored value open, for a message
    std::string currentKey;
    std::vector<std::string> rootKeys, moonKeys;
};

std::string range(long long low, long long high) {
    return "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

int wholeIn(const Value& value, const std::string& where, long long low, long long high) {
    if (!value.whole || value.number < low || value.number > high)
        throw SceneFileError(where + ": " + range(low, high));
    return static_cast<int>(value.number);
}

int field(const Value& value, const std::string& where, const std::string& key, long long low,
          long long high) {
    if (!value.given)
        throw SceneFileError(where + ": \"" + key + "\" is missing");
    return wholeIn(value, where + "." + key, low, high);
}

SceneDescription checkScene(const SceneReader& read) {
    SceneDescription scene;
    scene.width = field(read.width, "scene", "width", 1, largestPictureSide);
    scene.height = field(read.height, "scene", "height", 1, largestPictureSide);
    try {
        checkPictureSize(scene.width, scene.height, "scene");
    } catch (const UsageError& error) {
        throw SceneFileError(error.what());
    }
    if (read.showSun.given) {
        if (!read.showSun.isBool)
            throw SceneFileError("scene.showSun: expected true or false");
        scene.showSun = read.showSun.flag;
    }
    if (!read.moonsGiven || !read.moonsIsArray)
        throw SceneFileError("scene.moons: expected an array of moons");
    for (std::size_t i = 0; i < read.moons.size(); ++i) {
        const MoonValues& entry = read.moons[i];
        const std::string where = "scene.moons[" + std::to_string(i) + "]";
        if (!entry.isObject)
            throw SceneFileError(where + ": expected an object");
        TOrvane::COrvane moon;
        moon.colour = field(entry.colour, where, "colour", 0, 0xFFFFFF);
        moon.radius = field(entry.radius, where, "radius", 0, maximumRadius);
        if (!entry.centreGiven || !entry.centreIsArray || entry.centreCount != 3)
            throw SceneFileError(where + ".centre: expected [x, y, z]");
        moon.centre.x =
            wholeIn(entry.centre[0], where + ".centre[0]", -scene.width, 2LL * scene.width);
        moon.centre.y =
            wholeIn(entry.centre[1], where + ".centre[1]", -scene.height, 2LL * scene.height);
        moon.centre.z = wholeIn(entry.centre[2], where + ".centre[2]", -maximumDepth, maximumDepth);
        scene.moons.push_back(moon);
    }
    return scene;
}
} // namespace

SceneDescription parseScene(const SceneSource& source) {
    BoundedInput bytes(source);
    std::istream in(&bytes);
    SceneReader reader;
    json::sax_parse(in, &reader);
    return checkScene(reader);
}

SceneDescription parseScene(std::string_view text) {
    return parseScene([&text](char* into, std::size_t most) {
        const std::size_t count = std::min(most, text.size());
        std::memcpy(into, text.data(), count);
        text.remove_prefix(count);
        return count;
    });
}

SceneDescription readSceneFile(const std::string& path) {
    const bool standardInput = path == "-";
    const int file = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        throw FileError("open", path, std::strerror(errno));
    struct Closer {
        int file;
        bool own;
        ~Closer() {
            if (own)
                close(file);
        }
    } closer{file, !standardInput};
    return parseScene([&](char* into, std::size_t most) -> std::size_t {
        for (;;) {
            const ssize_t got = read(file, into, most);
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno == EINTR)
                continue;
            if (standardInput)
                throw std::runtime_error("Cannot read standard input: " +
                                         std::string(std::strerror(errno)));
            throw FileError("read", path, std::strerror(errno));
        }
    });
}

std::string sceneToJson(const SceneDescription& scene) {
    // One moon a line, keys in the documented order, so that a dump reads and diffs well.
    std::string text = "{\"width\": " + std::to_string(scene.width) +
                       ", \"height\": " + std::to_string(scene.height) +
                       ", \"showSun\": " + (scene.showSun ? "true" : "false") + ",\n \"moons\": [";
    for (std::size_t i = 0; i < scene.moons.size(); ++i) {
        const auto& moon = scene.moons[i];
        const nlohmann::ordered_json entry = {
            {"colour", moon.colour},
            {"radius", moon.radius},
            {"centre", {moon.centre.x, moon.centre.y, moon.centre.z}}};
        text += (i == 0 ? "\n  " : ",\n  ") + entry.dump();
    }
    return text + (scene.moons.empty() ? "]}\n" : "\n ]}\n");
}

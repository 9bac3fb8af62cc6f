// Takes a picture of what KWin shows, through its D-Bus screenshot interface (grim needs a
// protocol that KWin lacks), and writes it as a PPM file. KWin answers only the clients it
// trusts (or all with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1).
//   kwin_screenshot FILE.ppm
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The QImage formats that KWin sends: 32-bit words 0xAARRGGBB, alpha or not.
constexpr std::uint32_t rgb32 = 4, argb32 = 5, argb32Premultiplied = 6;

int fail(const char* what, int error) {
    std::fprintf(stderr, "kwin_screenshot: %s: %s\n", what, std::strerror(-error));
    return 1;
}

// The a{sv} of the reply: the picture's width, height, stride and format, all uint32.
int readResults(sd_bus_message* reply, std::uint32_t (&values)[4]) {
    const char* names[] = {"width", "height", "stride", "format"};
    int r = sd_bus_message_enter_container(reply, 'a', "{sv}");
    while (r >= 0 && (r = sd_bus_message_enter_container(reply, 'e', "sv")) > 0) {
        const char* key = nullptr;
        sd_bus_message_read(reply, "s", &key);
        int index = -1;
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(key, names[i]) == 0)
                index = i;
        if (index >= 0)
            r = sd_bus_message_read(reply, "v", "u", &values[index]);
        else
            r = sd_bus_message_skip(reply, "v");
        if (r >= 0)
            r = sd_bus_message_exit_container(reply);
    }
    return r;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwin_screenshot FILE.ppm\n");
        return 2;
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return fail("pipe", -errno);
    sd_bus* bus = nullptr;
    int r = sd_bus_open_user(&bus);
    if (r < 0)
        return fail("the session bus", r);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    r = sd_bus_call_method(bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                           "org.kde.KWin.ScreenShot2", "CaptureWorkspace", &error, &reply, "a{sv}h",
                           0, pipeEnds[1]);
    close(pipeEnds[1]);
    if (r < 0) {
        std::fprintf(stderr, "kwin_screenshot: CaptureWorkspace: %s\n", error.message);
        return 1;
    }
    std::uint32_t results[4] = {}; // width, height, stride, format
    if ((r = readResults(reply, results)) < 0)
        return fail("the reply", r);
    const auto [width, height, stride, format] = results;
    if (format != rgb32 && format != argb32 && format != argb32Premultiplied) {
        std::fprintf(stderr, "kwin_screenshot: a picture of format %u\n", format);
        return 1;
    }
    std::vector<unsigned char> data(std::size_t(stride) * height);
    for (std::size_t got = 0; got < data.size();) {
        const ssize_t n = read(pipeEnds[0], data.data() + got, data.size() - got);
        if (n <= 0)
            return fail("the picture's data", n < 0 ? -errno : -EPIPE);
        got += n;
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return fail(argv[1], -errno);
    std::fprintf(out, "P6\n%u %u\n255\n", width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t word;
            std::memcpy(&word, &data[std::size_t(y) * stride + x * 4], 4);
            const unsigned char rgb[] = {static_cast<unsigned char>(word >> 16),
                                         static_cast<unsigned char>(word >> 8),
                                         static_cast<unsigned char>(word)};
            std::fwrite(rgb, 1, 3, out);
        }
    std::fclose(out);
    sd_bus_message_unref(reply);
    sd_bus_unref(bus);
    return 0;
}

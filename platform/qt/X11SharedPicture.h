#pragma once
#include <cstdint>
#include <memory>

struct xcb_connection_t;

// A picture in memory that the X server reads itself (the MIT-SHM extension): a scene draws its
// frames straight into it, and showing a frame is one request that names a rectangle of it,
// instead of a copy into the toolkit's backing store and a second one into the server.
//
// Words 0x00RRGGBB are what a 24- or 32-bit TrueColor window's ZPixmap holds at 32 bits a pixel
// in the machine's byte order; a server that stores pictures otherwise gets no shared picture.
class X11SharedPicture {
public:
    // A black picture of this size shared with the server of `connection`, or null where the
    // server cannot take one (see refusal) or the memory could not be shared. Nothing is
    // printed: the caller says what it does instead.
    static std::unique_ptr<X11SharedPicture> create(xcb_connection_t* connection, int width,
                                                    int height);
    ~X11SharedPicture();
    X11SharedPicture(const X11SharedPicture&) = delete;
    X11SharedPicture& operator=(const X11SharedPicture&) = delete;

    std::uint32_t* pixels() const { return memory; }

    // Why this server cannot take a shared picture of the program's words, in a few words for
    // the log, or null when it can: the extension is there and stores 24-bit pictures as the
    // words are.
    static const char* refusal(xcb_connection_t* connection);

    // Puts the picture's pixels from columns left to right - 1 and rows top to bottom - 1, as
    // far as the picture reaches, at the same place in `window`. False, with nothing shown, for
    // a window that is not a plain 24-bit one (a 32-bit window would take the words' top byte as
    // alpha) or that is gone.
    bool show(std::uint32_t window, int left, int top, int right, int bottom);
    // Returns once the server has read what show sent, so that the next frame is not drawn
    // into the picture while the server still reads it.
    void waitUntilRead();

private:
    X11SharedPicture(xcb_connection_t* connection, int width, int height);

    xcb_connection_t* connection;
    int width;
    int height;
    std::uint32_t segment = 0; // the server's name for the memory
    std::uint32_t context = 0; // a graphics context for the window shown last
    std::uint32_t contextWindow = 0;
    std::uint32_t* memory = nullptr;
};

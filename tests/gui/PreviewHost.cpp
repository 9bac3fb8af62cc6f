// A stand-in for the system's screen-saver settings: a plain window whose number it prints,
// for the preview to draw in. Placed at 60,60 unless told where; placed over another window, it
// serves to cover that one.
//   preview_host [WIDTH HEIGHT [X Y]]
//   preview_host --input-only    a window that takes input only and can show nothing
#include <QApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--input-only") {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, 0, window, screen->root, 60, 60, 320, 240, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c, window);
        xcb_flush(c);
        std::printf("%u\n", window);
        std::fflush(stdout);
        return QApplication::exec();
    }
    QWidget host;
    host.setWindowTitle("Preview host");
    host.setGeometry(argc > 4 ? std::atoi(argv[3]) : 60, argc > 4 ? std::atoi(argv[4]) : 60,
                     argc > 1 ? std::atoi(argv[1]) : 320, argc > 2 ? std::atoi(argv[2]) : 240);
    QPalette grey = host.palette();
    grey.setColor(QPalette::Window, Qt::darkGray);
    host.setPalette(grey);
    host.setAutoFillBackground(true);
    host.show();
    std::printf("%llu\n", static_cast<unsigned long long>(host.winId()));
    std::fflush(stdout);
    return QApplication::exec();
}

// A stand-in for the system's screen-saver settings: a plain window whose number it prints,
// for the preview to draw in. Placed at 60,60 unless told where; placed over another window, it
// serves to cover that one.
//   preview_host [WIDTH HEIGHT [X Y]]
#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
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

/*
 * Makes the two error reporters, one showing a message box and one writing to stderr.
 */
#include "ErrorBox.h"

#include <QMessageBox>

#include <algorithm>
#include <cstdio>

#include "app/ApplicationTitle.h"

ErrorReporter errorBox() {
    return [](const std::string& message) {
        QMessageBox::critical(nullptr, applicationTitle, QString::fromStdString(message));
    };
}

ErrorReporter errorLine() {
    return [](const std::string& message) {
        std::string line = message;
        // Messages can hold line breaks, which would split the log entry.
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "orvane: %s\n", line.c_str());
        std::fflush(stderr);
    };
}

#include "ErrorBox.h"

#include <QMessageBox>

#include <exception>

#include "app/Startup.h"

ErrorReporter errorBox() {
    return [](const std::string& message) {
        QMessageBox::critical(nullptr, applicationTitle, QString::fromStdString(message));
    };
}

void guarded(const ErrorReporter& report, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        report(error.what());
    } catch (...) {
        report("");
    }
}

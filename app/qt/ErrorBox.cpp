#include "ErrorBox.h"

#include <QMessageBox>

#include "app/Startup.h"

ErrorReporter errorBox() {
    return [](const std::string& message) {
        QMessageBox::critical(nullptr, applicationTitle, QString::fromStdString(message));
    };
}

#include "ErrorBox.h"

#include <QMessageBox>

#include "app/ApplicationTitle.h"

ErrorReporter errorBox() {
    return [](const std::string& message) {
        QMessageBox::critical(nullptr, applicationTitle, QString::fromStdString(message));
    };
}

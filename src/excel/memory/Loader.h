#pragma once

#include "Model.h"

#include <QJsonObject>
#include <stdexcept>

// Builds the model from the JSON descriptions documented in README.md.
namespace memengine {

// A description that cannot be used; message() says why, in German.
class DescriptionError : public std::runtime_error {
public:
    explicit DescriptionError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A workbook as opened from fullName; its name is the description's "name", else the file name.
NodePtr loadWorkbook(const QJsonObject& description, const QString& fullName);
// The blank workbook that Workbooks.Add creates.
NodePtr blankWorkbook(const QString& name);
// The Application node with its settings, fail rules and the workbooks open at start.
NodePtr loadApplication(const QJsonObject& description);

} // namespace memengine

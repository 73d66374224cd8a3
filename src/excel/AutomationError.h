#pragma once

#include <QString>

#include <stdexcept>

namespace excel {

// A failing member call or conversion; carries the engine's message. Report code catches this
// in its guarded blocks.
class AutomationError : public std::runtime_error {
public:
    explicit AutomationError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The engine died or stopped answering. Deliberately not an AutomationError: guarded report
// steps must not swallow it and go on calling a dead engine; the running command ends instead.
class EngineLostError : public std::runtime_error {
public:
    explicit EngineLostError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace excel

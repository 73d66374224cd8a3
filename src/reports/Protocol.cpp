#include "Protocol.h"

#include <QDateTime>

// The memo starts with one empty line.
Protocol::Protocol(QObject* parent) : QObject(parent), m_lines{QString()} {}

void Protocol::append(const QString& text) {
    m_lines << text.split(QLatin1Char('\n'));
    emit appended(text);
}

void Protocol::clear() {
    m_lines.clear();
    emit cleared();
}

void Protocol::fehler(const QString& text) { stamped(QStringLiteral(" - Fehler: "), text); }

void Protocol::exception(const QString& text) { stamped(QStringLiteral(" - Exception: "), text); }

void Protocol::stamped(const QString& kind, const QString& text) {
    append(QString());
    append(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + kind +
           text);
}

#pragma once

#include <QByteArray>
#include <QString>

// The text as a JSON string literal in UTF-8, quotes included.
QByteArray jsonString(const QString& text);

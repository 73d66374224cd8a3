#pragma once

#include <QByteArray>
#include <QString>

// "mappenlupe tokens": the parser window's rows of one formula. An empty formula raises the
// tokenizer's std::invalid_argument.

// [{"type": "Function", "subtype": "Start", "value": "SUM"}, ...], one token a line, with the
// token window's display strings (an empty subtype for none).
QByteArray tokensJson(const QString& formula);
// The "Token Tree" column, one line per token.
QByteArray tokenTreeText(const QString& formula);

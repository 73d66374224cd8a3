#pragma once

#include <QObject>
#include <QStringList>

// The protocol memo's lines. Append only; emptied only when a new workbook is opened. A text
// with line feeds becomes several lines, as it does in the memo.
class Protocol : public QObject {
    Q_OBJECT

public:
    explicit Protocol(QObject* parent = nullptr);

    const QStringList& lines() const { return m_lines; }
    void append(const QString& text);
    void clear();

    // An empty line, then "dd.MM.yyyy hh:mm:ss - Fehler: " and the text.
    void fehler(const QString& text);
    // An empty line, then "dd.MM.yyyy hh:mm:ss - Exception: " and the text.
    void exception(const QString& text);

signals:
    void appended(const QString& text);
    void cleared();

private:
    void stamped(const QString& kind, const QString& text);

    QStringList m_lines;
};

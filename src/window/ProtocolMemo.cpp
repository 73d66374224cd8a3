#include "ProtocolMemo.h"

#include "Protocol.h"

#include <QScrollBar>

ProtocolMemo::ProtocolMemo(const Protocol& protocol, QWidget* parent)
    : QPlainTextEdit(parent), m_protocol(protocol) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setPlainText(protocol.lines().join(QLatin1Char('\n')));
    connect(&protocol, &Protocol::appended, this, &ProtocolMemo::appendLines);
    connect(&protocol, &Protocol::cleared, this, &QPlainTextEdit::clear);
}

// A document always holds one block, so "no lines" and "one empty line" look alike; the
// protocol's line count tells whether the first appended line goes into that block.
void ProtocolMemo::appendLines(const QString& text) {
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    const int linesBefore =
        m_protocol.lines().size() - static_cast<int>(text.count(QLatin1Char('\n'))) - 1;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (linesBefore > 0)
        cursor.insertBlock();
    cursor.insertText(text);
    if (atEnd)
        bar->setValue(bar->maximum());
}

#pragma once

#include <QPlainTextEdit>

class Protocol;

// The protocol on screen: read-only, line for line the protocol's lines.
class ProtocolMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    ProtocolMemo(const Protocol& protocol, QWidget* parent = nullptr);

private:
    void appendLines(const QString& text);

    const Protocol& m_protocol;
};

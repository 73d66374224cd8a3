#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Answers every modal message box that comes up and keeps what the last one said.
class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++count;
                title = box->windowTitle();
                text = box->text();
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start(5);
    }

    int count = 0;
    QString title;
    QString text;

private:
    QTimer m_timer;
};

#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

// Types the given path into every file dialog that comes up and accepts it, as a user would.
class FileDialogAnswerer : public QObject {
public:
    explicit FileDialogAnswerer(QString path) : m_path(std::move(path)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ++count;
                title = dialog->windowTitle();
                // The dialog is reused: without the focus in the edit, typing does not undo the
                // file picked last time, which would be chosen again.
                if (auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")))
                    files->selectionModel()->clearSelection();
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(m_path);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        m_timer.start(5);
    }
    int count = 0;
    QString title;

private:
    QString m_path;
    QTimer m_timer;
};

#pragma once

#include "Engine.h"
#include "Model.h"

#include <memory>
#include <QByteArray>
#include <QStringList>

// An engine that serves the object model from JSON descriptions of workbooks, for tests. Any
// member of any object can be made to fail from the description, and every call is logged.
// README.md in this folder describes the JSON.
namespace memengine {

// A handle to one running in-memory engine; copies share it.
class MemoryEngine : public excel::Engine {
public:
    // application: the engine's state at start (Visible, DisplayAlerts, open workbooks, fail
    // rules). Raises std::invalid_argument with a German message for a broken description.
    explicit MemoryEngine(const QByteArray& application = QByteArray());

    // Workbooks.Open(path) opens this description instead of reading the file at path.
    void addFile(const QString& path, const QByteArray& workbook);

    excel::Variant application() override;
    bool isAlive() const override;
    void terminate() override;

    // Every member call so far, in order.
    const QList<Call>& calls() const;
    // The same as texts: "[Mappe1.xls]Tabelle1.Unprotect(\"\")", "Application.Visible = True".
    QStringList callLog() const;
    void clearCalls();

    // A fresh engine, as started after this one ended, that knows the same files.
    MemoryEngine restarted() const;

private:
    std::shared_ptr<Instance> d;
};

// Hands out the running engine, like attaching to a running Excel; starts a new one when it has
// ended. Can be told to fail.
class MemoryEngineFactory : public excel::EngineFactory {
public:
    explicit MemoryEngineFactory(MemoryEngine engine = MemoryEngine());

    std::unique_ptr<excel::Engine> connect(QString* errorMessage) override;

    // Makes connect fail with this message: by answering no engine, or by raising.
    void setFailure(const QString& message, bool raises = false);
    // The engine handed out last.
    MemoryEngine engine() const { return m_engine; }

private:
    MemoryEngine m_engine;
    QString m_failure;
    bool m_raises = false;
};

} // namespace memengine

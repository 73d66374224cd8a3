#include "MemoryEngine.h"

#include "Loader.h"
#include "Object.h"

#include <QJsonDocument>
#include <stdexcept>

namespace memengine {

MemoryEngine::MemoryEngine(const QByteArray& application) : d(std::make_shared<Instance>()) {
    QJsonObject description;
    if (!application.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(application, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw std::invalid_argument("Application: kein JSON-Objekt");
        description = document.object();
    }
    try {
        d->application = loadApplication(description);
    } catch (const DescriptionError& e) {
        throw std::invalid_argument(e.what());
    }
}

void MemoryEngine::addFile(const QString& path, const QByteArray& workbook) {
    d->files.insert(path, workbook);
}

excel::Variant MemoryEngine::application() {
    Target target;
    target.kind = Kind::Application;
    target.node = d->application;
    target.path = QStringLiteral("Application");
    target.rules = d->application->fails;
    return makeObject(d, std::move(target));
}

bool MemoryEngine::isAlive() const {
    return d->alive;
}

void MemoryEngine::terminate() {
    d->alive = false;
}

const QList<Call>& MemoryEngine::calls() const {
    return d->calls;
}

QStringList MemoryEngine::callLog() const {
    QStringList texts;
    for (const Call& call : d->calls)
        texts.append(call.text());
    return texts;
}

void MemoryEngine::clearCalls() {
    d->calls.clear();
}

MemoryEngine MemoryEngine::restarted() const {
    MemoryEngine engine;
    engine.d->files = d->files;
    return engine;
}

MemoryEngineFactory::MemoryEngineFactory(MemoryEngine engine) : m_engine(std::move(engine)) {}

std::unique_ptr<excel::Engine> MemoryEngineFactory::connect(QString* errorMessage) {
    if (!m_failure.isEmpty()) {
        if (m_raises)
            throw std::runtime_error(m_failure.toStdString());
        if (errorMessage)
            *errorMessage = m_failure;
        return nullptr;
    }
    if (!m_engine.isAlive())
        m_engine = m_engine.restarted();
    return std::make_unique<MemoryEngine>(m_engine);
}

void MemoryEngineFactory::setFailure(const QString& message, bool raises) {
    m_failure = message;
    m_raises = raises;
}

} // namespace memengine

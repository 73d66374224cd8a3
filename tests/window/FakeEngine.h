/*
 * Test doubles for the engine interface. FakeEngineFactory either refuses to connect with a fixed
 * German message or hands out FakeEngines that all share its one FakeApplication, so a test can
 * keep the factory and read quitCalls after the form has quit. The engine always reports itself
 * alive and terminate() does nothing; its Application accepts only Quit and throws AutomationError
 * for any other member, read or write.
 */
#pragma once

#include "AutomationError.h"
#include "Dispatch.h"
#include "Engine.h"

#include <memory>

// An engine whose Application only counts Quit; every other member fails.
struct FakeApplication : excel::Dispatch {
    int quitCalls = 0;

    excel::Variant invoke(const QString& member, excel::Args&) override {
        if (excel::isMember(member, "Quit")) {
            ++quitCalls;
            return {};
        }
        throw excel::AutomationError(QStringLiteral("nicht da: ") + member);
    }
    void put(const QString& member, const excel::Args&, const excel::Variant&) override {
        throw excel::AutomationError(QStringLiteral("nicht da: ") + member);
    }
};

class FakeEngine : public excel::Engine {
public:
    explicit FakeEngine(std::shared_ptr<FakeApplication> app) : m_app(std::move(app)) {}
    excel::Variant application() override { return excel::Variant(excel::DispatchPtr(m_app)); }
    bool isAlive() const override { return true; }
    void terminate() override {}

private:
    std::shared_ptr<FakeApplication> m_app;
};

// Connects to the fake engine, or fails with a reason when told to.
class FakeEngineFactory : public excel::EngineFactory {
public:
    explicit FakeEngineFactory(bool works) : m_works(works) {}
    // Created together with the factory and shared by every engine it connects, so quitCalls adds
    // up across connects.
    std::shared_ptr<FakeApplication> app = std::make_shared<FakeApplication>();

    std::unique_ptr<excel::Engine> connect(QString* errorMessage) override {
        if (!m_works) {
            *errorMessage = QStringLiteral("soffice nicht gefunden");
            return nullptr;
        }
        return std::make_unique<FakeEngine>(app);
    }

private:
    bool m_works;
};

/*
 * Runs a handler and turns any exception it throws into a critical message box titled with the
 * application's display name, so no exception leaves runGuarded.
 */
#include "HandlerGuard.h"

#include "AutomationError.h"

#include <exception>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

void showErrorBox(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), message);
}

} // namespace

void runGuarded(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const excel::AutomationError& e) {
        showErrorBox(parent, e.message());
    } catch (const excel::EngineLostError& e) {
        showErrorBox(parent, e.message());
    } catch (const std::exception& e) {
        showErrorBox(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showErrorBox(parent, QStringLiteral("Unbekannter Fehler"));
    }
}

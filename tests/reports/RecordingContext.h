#pragma once

#include "Protocol.h"
#include "LocateContext.h"
#include "Variant.h"

#include <array>
#include <QList>
#include <QStringList>

// A report context for report and locate tests: serves the engine's Application, records progress
// steps, sheet activations and highlight rectangles, and answers the locate preconditions as set.
class RecordingContext : public LocateContext {
public:
    explicit RecordingContext(excel::Variant app) : m_app(std::move(app)) {}

    excel::Variant application() const override { return m_app; }
    QString pagePassword() const override { return password; }
    void progressStep() override { ++steps; }
    Protocol& protocol() override { return m_protocol; }
    bool excelInit() const override { return init; }
    TWorkbookState workbookState() const override { return TWorkbookState(state); }

    // Records the name; when activation is to succeed, makes the sheet the engine's active one
    // as the real command does.
    bool activateSheet(const QString& sheetName) override {
        activated << sheetName;
        if (!activates)
            return false;
        m_app.get("ActiveWorkbook").get("Sheets").call("Item", {sheetName}).call("Activate");
        return true;
    }

    // {top, left, width, height}
    void highlightArea(int top, int left, int width, int height) override {
        highlights << std::array<int, 4>{top, left, width, height};
    }

    QString password;
    int steps = 0;
    bool init = true;
    int state = enShown; // the tests give it as a number
    bool activates = true;
    QStringList activated;
    QList<std::array<int, 4>> highlights;

private:
    excel::Variant m_app;
    Protocol m_protocol;
};

#pragma once

// SIGINT, SIGTERM and SIGHUP while a command runs: the handler only notes the signal and calls
// onSignal (which must be async-signal-safe, e.g. killing the engine so that a pending call
// returns at once); the command looks at received() between its steps, stops, cleans up and
// answers exitStatus(). The earlier handlers come back when the object goes.
class InterruptSignals {
public:
    explicit InterruptSignals(void (*onSignal)() = nullptr);
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // The signal that arrived, 0 for none.
    static int received();
    // 128 + the signal, as a shell reports a program ended by it.
    static int exitStatus();
};

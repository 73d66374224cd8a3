#pragma once

// Exit statuses of the program run with a command.
enum ExitStatus : int {
    kExitOk = 0,
    kExitFileFailed = 1, // a file could not be opened, read or written; the others were done
    kExitDifferences = 1, // diff: the two inventories differ
    kExitUsage = 2,
    kExitNoEngine = 3,
};

#include "RunGuard.h"

#include "Progress.h"

bool RunBlocksCommands() {
    return ProgressIsRunning();
}

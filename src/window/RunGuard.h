#pragma once

// While a long run lets events through, a command that could start a second run or end the
// progress dialog under it (open, close, show, the two list buttons, ending the program) must not
// run. Their handlers ask this first and refuse when it answers True.
bool RunBlocksCommands();

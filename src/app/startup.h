#pragma once

// The program from start to end; returns the exit code.
int runPelorin(int argc, char** argv);

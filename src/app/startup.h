#pragma once

struct WatchedRun;

// Everything after the single-instance guard: the application, its main form and the message
// loop; returns the exit code. watch, when the launcher watches the run, is kept told where the
// run stands.
int runApplication(int argc, char** argv, WatchedRun* watch);

// Tells the user that the program ends, brought down twice in a short time; returns once the
// user has read it.
void tellOfRepeatedFault(int argc, char** argv);

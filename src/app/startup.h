#pragma once

// Everything after the single-instance guard: the application, its main form and the message
// loop; returns the exit code.
int runApplication(int argc, char** argv);

#pragma once

// The environment the program runs Qt and its web engine in, set before either starts:
// the X11 platform, the sandbox, software drawing on a machine without a GPU, the pages'
// accessibility, no session bus of its own making, the spell-check dictionaries and the program's
// engine switches. Settings the user made beforehand are kept where the program can do without its
// own.
void prepareProgramEnvironment();

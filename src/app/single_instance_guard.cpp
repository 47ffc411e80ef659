#include "single_instance_guard.h"

#include "program_name.h"
#include "window_system.h"

bool anotherCopyIsRunning() {
    return FindWindowA(ProgramName, nullptr) != 0;
}

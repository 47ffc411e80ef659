#include "startup.h"
#include "watched_run.h"

// The entries the launcher looks up once the guard has let the start go ahead.
extern "C" __attribute__((visibility("default"))) int pelorin_run_application(int argc, char** argv,
                                                                              WatchedRun* watch) {
    return runApplication(argc, argv, watch);
}

extern "C" __attribute__((visibility("default"))) void pelorin_tell_of_repeated_fault(int argc,
                                                                                      char** argv) {
    tellOfRepeatedFault(argc, argv);
}

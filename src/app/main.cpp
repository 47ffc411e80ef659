#include "startup.h"

int main(int argc, char** argv) {
    return runPelorin(argc, argv);
}

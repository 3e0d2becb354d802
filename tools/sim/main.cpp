// rewild-sim: runs the game headless for a number of frames with scripted
// input and prints a one-line JSON summary last. See README.md for its flags.
//
// Game code extends it here: call each subsystem's registration function
// (summary keys, extra flags, hooks) on runner.registry() before main().
#include "engine/app/sim_runner.h"

int main(int argc, char** argv) {
    rw::SimRunner runner;
    return runner.main(argc, argv);
}

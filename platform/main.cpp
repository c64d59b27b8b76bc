// The program's entry point: the runtime starts, the window opens, and the
// tool's main routine runs on a thread of its own.
#include "present.h"
#include "process.h"
#include "tintora.h"

int main(int argc, char** argv) {
    platform::keep_arguments(argc, argv);
    platform::enter_program_folder();
    platform::run_window(PROGRAM_MAIN);
}

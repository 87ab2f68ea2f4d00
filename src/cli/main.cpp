/*
 * Passes the arguments on and returns the result as exit status.
 */
#include "cli/StandardStreams.h"

int main(int argc, char** argv) { return shukei::runCliOnStandardStreams(argc, argv); }

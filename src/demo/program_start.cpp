// SPDX-License-Identifier: MIT
// The demo executable: the platform's start-up code runs the entry point once.
#include "demo.h"
#include "platform/program_identity.h"
#include "platform/services.h"

const ProgramIdentity programIdentity{"snorkelvisan", "Play the Snorkelvisan demo in a window, with its music."};

int main(int argc, char** argv) { return platformStart(argc, argv, demoMain); }

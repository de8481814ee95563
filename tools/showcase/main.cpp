// SPDX-License-Identifier: MIT
// snorkelvisan-showcase: the drawing library's show, run in build/data in the window.
#include "platform/program_identity.h"
#include "platform/services.h"
#include "showcase.h"

const ProgramIdentity programIdentity{"snorkelvisan-showcase",
                                      "Show every operation of the Snorkelvisan drawing library in a window."};

int main(int argc, char** argv) { return platformStart(argc, argv, showcaseMain); }

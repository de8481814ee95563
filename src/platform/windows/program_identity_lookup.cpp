// SPDX-License-Identifier: MIT
// A PE executable has no weak undefined symbols: every window program of the Windows build
// defines its `programIdentity`.
#include "platform/sdl/program_identity_lookup.h"

const ProgramIdentity* definedProgramIdentity() { return &programIdentity; }

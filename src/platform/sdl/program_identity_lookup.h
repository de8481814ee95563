// SPDX-License-Identifier: MIT
// The program's identity, when it defines one.
#pragma once

#include "../program_identity.h"

// The executable's `programIdentity`, or nullptr when it defines none.
const ProgramIdentity* definedProgramIdentity();

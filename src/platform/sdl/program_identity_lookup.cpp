// SPDX-License-Identifier: MIT
// On ELF a program linking the window backend may leave `programIdentity` out (the installed
// library's users do): the weak reference is then null.
#include "program_identity_lookup.h"

extern const ProgramIdentity programIdentity __attribute__((weak));

const ProgramIdentity* definedProgramIdentity() { return &programIdentity; }

// How endProgram leaves the program's thread: it throws this, and the backend's start-up code,
// which called the entry point, catches it and ends the run with the status.
#pragma once

struct ProgramEnd {
    int status;
};

// The demo executable: the platform's start-up code runs the entry point once.
#include "demo.h"
#include "platform/services.h"

int main(int argc, char** argv) { return platformStart(argc, argv, demoMain); }

// snorkelvisan-showcase: the drawing library's show, run in build/data in the window.
#include "platform/services.h"
#include "showcase.h"

int main(int argc, char** argv) { return platformStart(argc, argv, showcaseMain); }

// SPDX-License-Identifier: MIT
// Ctrl-C and SIGTERM as signals, with system calls they interrupt restarted.
#include "platform/common/end_signals.h"

#include <signal.h>

void catchEndSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A standard output no one reads (| true) is a closed one, told of by a failed write.
    signal(SIGPIPE, SIG_IGN);
}

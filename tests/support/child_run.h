// SPDX-License-Identifier: MIT
// Runs a piece of a test in a child process, so that it starts from the program's zeroed static
// state whatever the cases before it left there. On Linux the child is forked. On Windows, which
// has no fork, the child is this test program started again for the running case alone (as
// GoogleTest's death tests do there): it runs the case up to the same call, handing the calls
// before it the results the parent had, does the work and ends.
#pragma once
#include <functional>
#include <string>

struct ChildOutcome {
    // 0 when the child did the work; -signal when it died of one; -1000 - its exit status when it
    // ended otherwise without finishing the work.
    int status = -1;
    std::string result;      // what the work returned
    std::string stderrText;  // what the work wrote to the standard error
};

// Does `work` in a child and hands back what it returned. `work` gets `parentNote`, always the
// parent's: a child started again has made its own scratch folders, but works in the parent's.
// The calls of one test case must come in the same order every time the case runs.
ChildOutcome runInChild(const std::string& parentNote, const std::function<std::string(const std::string&)>& work);

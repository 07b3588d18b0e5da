#pragma once
// Starting another program with an argument vector (never through a shell) and waiting for its end.

#include <string>
#include <utility>
#include <vector>

namespace win {

struct ProcessResult {
    bool started = false;   // false: the program could not be started at all
    bool crashed = false;   // ended by a signal instead of exiting
    int exitCode = -1;
    std::string output;     // what it wrote to standard output and standard error, UTF-8
    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs the program with these arguments and the process environment plus `extra` (which wins), and
// waits without time limit for it to end.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& extra = {});

} // namespace win

#pragma once
// Runs a program with an argument vector (no shell) and collects what it prints.

#include <string>
#include <vector>

namespace schematest {

struct CommandResult {
    int status;           // exit status, -1 when the program did not end normally
    std::string output;   // standard output and standard error together
};

CommandResult runCommand(const std::string& program, const std::vector<std::string>& args);

} // namespace schematest

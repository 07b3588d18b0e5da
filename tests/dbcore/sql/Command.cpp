/*
 * Starts a program in a child process whose two output streams share one pipe, reads that pipe to
 * its end, then waits for the child and reports its exit status.
 */
#include "Command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace schematest {

CommandResult runCommand(const std::string& program, const std::vector<std::string>& args) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], STDOUT_FILENO);
        dup2(pipeFd[1], STDERR_FILENO);
        close(pipeFd[0]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent's own write end must be closed first, or read would never see the end of the
    // output.
    close(pipeFd[1]);
    CommandResult result{-1, ""};
    std::array<char, 4096> buf;
    for (ssize_t n; (n = read(pipeFd[0], buf.data(), buf.size())) > 0;) result.output.append(buf.data(), size_t(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace schematest

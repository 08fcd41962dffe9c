/*
 * Runs a child program with a time limit while collecting its output, and offers small helpers for
 * whole files. runProcess prepares the arguments and environment, forks, then reads one pipe until
 * it closes and collects the exit status.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                         int limitSeconds) {
    ProcessResult result;
    if (argv.empty())
        return result;

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // Whole names are compared, so an extra "A=1" drops an inherited "A=0" but leaves "AB=0".
        for (const std::string& extra : extraEnv)
            replaced |= extra.substr(0, extra.find('=')) == name;
        if (!replaced)
            envText.push_back(entry);
    }
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The pointer arrays refer to these strings, which must stay unchanged until execve. Building
    // them before the fork spares the child any allocation.
    std::vector<std::string> argText = argv;
    std::vector<char*> args;
    for (std::string& a : argText)
        args.push_back(a.data());
    args.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        // The duplicates do not inherit close-on-exec, so they survive execve while the two
        // original descriptors close.
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        execve(args[0], args.data(), envp.data());
        // Reached only when execve fails: the caller then sees exit code 127 and this message in
        // the output.
        const char* msg = "runProcess: exec failed\n";
        (void)!write(STDERR_FILENO, msg, std::strlen(msg));
        _exit(127);
    }
    // The parent's own write end must go, or read would never report the end of the output.
    close(pipeFds[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    bool killed = false;
    char buffer[4096];
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        // Waking every 100 ms lets the deadline be checked even when the child is silent.
        const int ready = poll(&p, 1, 100);
        if (ready > 0) {
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;  // the child closed its end: it has exited
            result.output.append(buffer, static_cast<size_t>(n));
        }
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            // The loop goes on after the kill, so output still in the pipe is kept.
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    // Reaps the child, so no zombie is left.
    waitpid(pid, &status, 0);
    if (!killed && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

bool fileHasContent(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// A file that cannot be opened reads as an empty string.
std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeTextFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

}  // namespace testing_support

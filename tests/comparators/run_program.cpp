/*
 * Runs a program in a forked child whose output goes to files, and reads them back once it has
 * ended or been killed. With files instead of pipes, a child that writes a lot cannot block on a
 * parent that is only waiting. Concurrent runs need separate scratch directories, as the file
 * names are fixed.
 */
#include "run_program.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

void redirect(const std::string& path, int fd, int flags)
{
    int file = open(path.c_str(), flags, 0644);
    // This runs in the child, where _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    if (file < 0 || dup2(file, fd) < 0)
        _exit(126);
    close(file);
}

int wait_for(pid_t pid, int seconds, bool& timed_out)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    timed_out = false;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise stay a zombie.
            waitpid(pid, &status, 0);
            timed_out = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Death by a signal also gives -1; timed_out tells the two apart.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ProgramRun run_program(const std::string& path, const std::vector<std::string>& args,
                       const std::string& scratch_dir, int seconds)
{
    std::string out_path = scratch_dir + "/stdout";
    std::string err_path = scratch_dir + "/stderr";
    pid_t pid = fork();
    if (pid == 0) {
        redirect("/dev/null", 0, O_RDONLY);
        redirect(out_path, 1, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(err_path, 2, O_WRONLY | O_CREAT | O_TRUNC);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only if execv fails, since on success it does not return.
        _exit(127);
    }
    ProgramRun run{};
    run.status = wait_for(pid, seconds, run.timed_out);
    run.out = read_file(out_path);
    run.err = read_file(err_path);
    return run;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

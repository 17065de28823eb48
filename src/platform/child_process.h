#pragma once
// A program run as a child process with its standard input and output as
// pipes: started from a list of arguments (no shell), written to line by
// line, ended on request.

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    // Kills a child that still runs and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts `argv[0]` (searched in PATH when it has no slash) with the
    // arguments; its standard error stays ours. False with the reason in
    // `error`.
    bool start(const std::vector<std::string> &argv, std::string &error);
    // Writes `line` and a newline; false when the child no longer reads.
    bool write_line(const std::string &line);
    // The descriptor of the child's standard output.
    int output_fd() const { return from_child_; }
    // Closes our end of its input (the child sees the end of its input).
    void close_input();
    // Kills the child (SIGKILL) and collects it.
    void kill();
    // Waits up to `timeout_ms` for the child to exit; true when it has.
    bool wait_exit(int timeout_ms);
    // How it ended, once it has: "exited with status N" or "killed by signal N".
    std::string exit_text() const;
    bool running() const { return pid_ > 0 && !exited_; }

private:
    bool collect(bool block);
    pid_t pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

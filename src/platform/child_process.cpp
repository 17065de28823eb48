/*
 * Runs a program with pipes on its standard input and output. start creates the pipes and spawns
 * the child, write_line feeds it, and output_fd gives the end to read from. Every check for its
 * end goes through collect, which reaps the child once and remembers the status for exit_text. The
 * descriptors and the pid use -1 for "none", which lets close_input, kill and the destructor run
 * in any order.
 */
#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/monotonic_clock.h"

extern char **environ;

namespace {

// A write to a child that has gone must fail, not end our program.
void ignore_broken_pipes() {
    struct sigaction old {};
    sigaction(SIGPIPE, nullptr, &old);
    // The setting holds for the whole process, so a handler the program has installed itself is
    // left alone.
    if (old.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
}

void close_fd(int &fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::~ChildProcess() {
    kill();
    close_fd(from_child_);
}

bool ChildProcess::start(const std::vector<std::string> &argv, std::string &error) {
    if (argv.empty() || argv[0].empty()) return error = "no program to run", false;
    ignore_broken_pipes();
    int in[2], out[2];
    // Close-on-exec keeps the child from inheriting our ends; holding the write end of its own
    // input, it would never see that input end. The copies dup2 makes do not carry the flag.
    if (::pipe2(in, O_CLOEXEC) != 0) return error = std::strerror(errno), false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char *> args;
    // The pointers refer to the strings in `argv`, which outlive the call.
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // We ignore broken pipes; the child starts with the usual signals.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the signal set is ignored, and a SIGPIPE ignored by us would stay ignored
    // across the exec.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int rc = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The child's ends had to be closed here first: with our copy of its output end open, reading
    // would never reach the end.
    to_child_ = in[1];
    from_child_ = out[0];
    // The spawn call returns its error code instead of setting errno, and after a failure the pid
    // has no defined value.
    if (rc != 0) {
        pid_ = -1;
        close_fd(to_child_);
        close_fd(from_child_);
        return error = "cannot run " + argv[0] + ": " + std::strerror(rc), false;
    }
    return true;
}

bool ChildProcess::write_line(const std::string &line) {
    if (to_child_ < 0) return false;
    const std::string text = line + '\n';
    std::size_t done = 0;
    // A pipe may accept only part of the text, so the rest is sent in further rounds; the call
    // blocks while the pipe is full.
    while (done < text.size()) {
        const ssize_t n = ::write(to_child_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void ChildProcess::close_input() { close_fd(to_child_); }

// Once reaped, the pid may be given to another process, so a collected child is never waited for
// again.
bool ChildProcess::collect(bool block) {
    if (pid_ <= 0 || exited_) return exited_;
    const pid_t r = ::waitpid(pid_, &status_, block ? 0 : WNOHANG);
    if (r == pid_) exited_ = true;
    return exited_;
}

void ChildProcess::kill() {
    close_fd(to_child_);
    // A child that has ended but was not collected still holds its pid, so the signal cannot reach
    // a stranger.
    if (pid_ <= 0 || collect(false)) return;
    ::kill(pid_, SIGKILL);
    collect(true);
}

// Polls every 5 ms; a timeout of 0 checks once.
bool ChildProcess::wait_exit(int timeout_ms) {
    const std::int64_t end = now_ms() + timeout_ms;
    while (!collect(false)) {
        if (now_ms() >= end) return false;
        ::usleep(5000);
    }
    return true;
}

std::string ChildProcess::exit_text() const {
    if (!exited_) return "still runs";
    if (WIFEXITED(status_)) return "exited with status " + std::to_string(WEXITSTATUS(status_));
    if (WIFSIGNALED(status_)) return "was killed by signal " + std::to_string(WTERMSIG(status_));
    return "ended";
}

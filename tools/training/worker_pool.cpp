/*
 * Forks a child per job and passes each result back through an unnamed temporary file, opened
 * before the fork so both processes hold it. The parent reaps the children it started before it
 * reads the files in worker order. A failure stops further forks and reads, but waiting and
 * closing still run.
 */
#include "training/worker_pool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

[[noreturn]] void child(int worker, std::FILE *out,
                        const std::function<std::vector<unsigned char>(int, bool &)> &work) {
    bool ok = true;
    const std::vector<unsigned char> bytes = work(worker, ok);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit skips atexit handlers and stdio flushing, hence the explicit flushes above.
    _exit(ok && written ? 0 : 1);
}

bool read_back(std::FILE *f, std::vector<unsigned char> &bytes) {
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f);
    // The file offset is shared across fork, so it sits where the child's writing ended until this
    // rewind.
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

bool run_workers(int jobs, const std::function<std::vector<unsigned char>(int worker, bool &ok)> &work,
                 std::vector<std::vector<unsigned char>> &outputs) {
    std::vector<std::FILE *> files;
    std::vector<pid_t> children;
    bool ok = true;
    // Text still buffered at fork would be copied into each child and printed again by its flush.
    std::fflush(stdout);
    std::fflush(stderr);
    for (int w = 0; w < jobs && ok; ++w) {
        std::FILE *f = std::tmpfile();
        if (!f) {
            ok = false;
            break;
        }
        files.push_back(f);
        const pid_t pid = fork();
        if (pid == 0) child(w, f, work);
        if (pid < 0) ok = false;
        else children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    outputs.assign(files.size(), {});
    for (std::size_t w = 0; w < files.size(); ++w) {
        // After a failure the remaining outputs stay empty.
        if (ok && !read_back(files[w], outputs[w])) ok = false;
        std::fclose(files[w]);
    }
    return ok;
}

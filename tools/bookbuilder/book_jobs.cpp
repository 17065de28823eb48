#include "bookbuilder/book_jobs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr std::size_t QUERY_SIZE = sizeof(Position) + sizeof(std::int32_t);

bool write_all(int fd, const void *data, std::size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool read_all(int fd, void *data, std::size_t size) {
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void worker_main(int in, int out, const std::function<BookValueFunction()> &make_value) {
    const BookValueFunction value = make_value();
    if (!value) ::_exit(1);
    char query[QUERY_SIZE];
    while (read_all(in, query, sizeof query)) {
        Position p;
        std::int32_t side = 0;
        std::memcpy(&p, query, sizeof p);
        std::memcpy(&side, query + sizeof p, sizeof side);
        const std::int32_t v = value(p, side);
        if (!write_all(out, &v, sizeof v)) ::_exit(1);
    }
    // Leave without the parent's exit handlers: they belong to the parent.
    ::_exit(0);
}

}  // namespace

bool start_book_jobs(int count, const std::function<BookValueFunction()> &make_value, BookJobs &jobs) {
    std::signal(SIGPIPE, SIG_IGN);
    for (int i = 0; i < count; ++i) {
        int down[2], up[2];
        if (::pipe(down) != 0) return false;
        if (::pipe(up) != 0) {
            ::close(down[0]), ::close(down[1]);
            return false;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            for (int fd : {down[0], down[1], up[0], up[1]}) ::close(fd);
            return false;
        }
        if (pid == 0) {
            for (int fd : jobs.to_worker) ::close(fd);  // the other workers' pipes
            for (int fd : jobs.from_worker) ::close(fd);
            ::close(down[1]);
            ::close(up[0]);
            worker_main(down[0], up[1], make_value);
        }
        ::close(down[0]);
        ::close(up[1]);
        jobs.pids.push_back(pid);
        jobs.to_worker.push_back(down[1]);
        jobs.from_worker.push_back(up[0]);
    }
    return true;
}

BookBatchFunction book_jobs_values(BookJobs &jobs) {
    return [&jobs](const std::vector<BookQuery> &queries) {
        const std::size_t n = jobs.pids.size();
        std::vector<int> out;
        if (n == 0) return out;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            char query[QUERY_SIZE];
            const std::int32_t side = queries[i].side;
            std::memcpy(query, &queries[i].position, sizeof(Position));
            std::memcpy(query + sizeof(Position), &side, sizeof side);
            if (!write_all(jobs.to_worker[i % n], query, sizeof query)) return std::vector<int>{};
        }
        for (std::size_t i = 0; i < queries.size(); ++i) {
            std::int32_t v = 0;
            if (!read_all(jobs.from_worker[i % n], &v, sizeof v)) return std::vector<int>{};
            out.push_back(v);
        }
        return out;
    };
}

bool stop_book_jobs(BookJobs &jobs) {
    for (int fd : jobs.to_worker) ::close(fd);
    bool clean = true;
    for (int pid : jobs.pids) {
        int status = 0;
        pid_t done;
        while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        clean = clean && done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    for (int fd : jobs.from_worker) ::close(fd);
    jobs = BookJobs{};
    return clean;
}

#pragma once
// The scratch files of the endgame-database fuzz targets: a folder of their
// own (made once per run, with empty 3 to 5 piece files so that only the
// 2-piece set the input describes is read) and writing an input's bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

inline std::string wld_fuzz_folder() {
    static const std::string dir = [] {
        char name[] = "/tmp/fuzzwldXXXXXX";
        const char *d = mkdtemp(name);
        if (!d) std::abort();
        std::string path = d;
        for (const char *base : {"/db3", "/db4", "/db5"})
            for (const char *suffix : {".idx1", ".cpr1"}) std::fclose(std::fopen((path + base + suffix).c_str(), "wb"));
        return path;
    }();
    return dir;
}

inline void write_fuzz_file(const std::string &path, const std::uint8_t *data, std::size_t size) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline void quiet_fuzz_log(const char *) {}

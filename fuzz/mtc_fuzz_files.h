#pragma once
// The scratch folder of the moves-to-conversion fuzz targets: made once per
// run, with empty 3 and 4 piece files so that only the 2-piece set the
// input describes is read.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

inline std::string mtc_fuzz_folder() {
    static const std::string dir = [] {
        char name[] = "/tmp/fuzzmtcXXXXXX";
        const char *d = mkdtemp(name);
        if (!d) std::abort();
        std::string path = d;
        for (const char *base : {"/db3", "/db4"})
            for (const char *suffix : {".idx_mtc", ".cpr_mtc"})
                std::fclose(std::fopen((path + base + suffix).c_str(), "wb"));
        return path;
    }();
    return dir;
}

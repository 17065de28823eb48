// tarnwick-cli egdb catalogs | write: the compressed win/loss/draw files and the distance-to-win files.

#include "egdb_write_cmd.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "commands.h"
#include "egdbwrite/catalog_run.h"
#include "egdbwrite/dtw_writer.h"
#include "egdbwrite/set_writer.h"

void add_egdb_write_commands(CLI::App &egdb) {
    // Both commands start from this count; the maximum gives one job where the number of threads
    // is not known.
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    auto catalogs = std::make_shared<CatalogRunOptions>();
    catalogs->jobs = jobs;
    auto *c = egdb.add_subcommand("catalogs", "Derive the token catalogs from solved values into a source file");
    c->add_option("--from", catalogs->from, "Folder of the solved values (2 to 5 pieces)")->required();
    // The default is a relative path, so it fits only when the program is run from the root of the
    // source tree.
    c->add_option("--out", catalogs->out, "Source file to write")->default_val("src/egdb/token_catalogs.cpp");
    c->add_option("--pieces", catalogs->pieces, "Largest number of pieces to read (2 to 5)")->default_val(5);
    c->add_option("--jobs", catalogs->jobs, "Threads");
    c->callback([catalogs] {
        std::string error;
        // Here every failure is treated as bad input, while write below tells bad input from a
        // failed run.
        if (run_catalogs(*catalogs, stdout, error) != 0) cli::fail_input(error);
    });

    auto write = std::make_shared<WriteOptions>();
    write->jobs = jobs;
    auto dtw = std::make_shared<bool>(false);
    auto *w = egdb.add_subcommand("write", "Write the compressed win/loss/draw files (.idx1/.cpr1) of solved values");
    w->add_flag("--dtw", *dtw, "Write the distance-to-win files (.idx_dtw/.cpr_dtw) instead");
    w->add_option("--from", write->from, "Folder of the solved values")->required();
    w->add_option("--out", write->out, "Folder of the database files")->required();
    // No default is set here; the writer gets the value WriteOptions starts with when the option
    // is absent.
    w->add_option("--pieces", write->pieces, "Largest number of pieces (default: all the folder holds)");
    w->add_option("--jobs", write->jobs, "Threads");
    w->add_flag("--resume", write->resume, "Keep the file pairs already written whole in the output folder");
    w->add_option("--material", write->materials,
                  "Write only the file of this material of a 6-piece set (2211: black men, black kings, white men, "
                  "white kings); repeatable");
    // Both writers take the same options and fill the same summary, so the flag picks the writer
    // here and the matching row printer at the end; the two choices must agree.
    w->callback([write, dtw] {
        std::string error;
        WriteSummary summary;
        const int status = *dtw ? write_dtw_set(*write, stdout, summary, error) : write_set(*write, stdout, summary, error);
        // Status 2 means bad input and goes through fail_input. Any other nonzero status is a
        // failed run: its error goes to stderr, the exit status becomes 1, and no summary is
        // printed, so the figures below describe a finished set.
        if (status == 2) return cli::fail_input(error);
        if (status != 0) {
            std::fprintf(stderr, "%s\n", error.c_str());
            cli::exit_status() = 1;
            return;
        }
        // Density is positions over data bytes alone, without the index: 10000000 positions in
        // 1000000 bytes print 10.0. With no data bytes written it prints 0.0 instead of dividing
        // by zero.
        std::printf("%d pieces: %llu positions, %llu data bytes, %.1f positions a byte, %llu index bytes\n",
                    summary.pieces, static_cast<unsigned long long>(summary.positions),
                    static_cast<unsigned long long>(summary.data_bytes),
                    summary.data_bytes ? static_cast<double>(summary.positions) / summary.data_bytes : 0.0,
                    static_cast<unsigned long long>(summary.index_bytes));
        if (*dtw)
            print_dtw_crc_rows(summary, stdout);
        else
            print_crc_rows(summary, stdout);
    });
}

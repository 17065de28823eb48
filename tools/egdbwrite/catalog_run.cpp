/*
 * Gathers window statistics from the stored values of all slices in the set into one list, then
 * derives two catalog sets from that same list, each with its own class count and shape. Nothing
 * is written until both designs have succeeded, so a failed load or a shape that cannot be met
 * leaves an existing output file as it was. The source text goes to a temporary name first and
 * takes the final name by a rename.
 */
#include "egdbwrite/catalog_run.h"

#include <filesystem>
#include <fstream>

#include "egdbwrite/catalog_design.h"
#include "egdbwrite/catalog_source.h"
#include "egdbwrite/run_statistics.h"
#include "egdbwrite/set_layout.h"
#include "egdbwrite/stored_values.h"

int run_catalogs(const CatalogRunOptions &o, std::FILE *log, std::string &error) {
    std::vector<WindowStatistics> windows;
    std::uint64_t positions = 0;
    for (const SetFile &file : set_files(o.pieces)) {
        for (const SliceId &slice : file.slices) {
            std::vector<std::uint8_t> values;
            if (!load_stored_values(o.from, slice, o.jobs, values, error)) return 2;
            fill_free_values(values);
            positions += values.size();
            add_window_statistics(values, windows);
        }
        std::fprintf(log, "%s: %llu positions, %zu windows\n", file.base.c_str(),
                     static_cast<unsigned long long>(positions), windows.size());
    }
    CatalogDesign idx1, vmap;
    if (!design_catalogs(class_statistics(windows, IDX1_SHAPE.catalogs), IDX1_SHAPE, idx1, error)) return 2;
    if (!design_catalogs(class_statistics(windows, VMAP_SHAPE.catalogs), VMAP_SHAPE, vmap, error)) return 2;
    const std::string made_by = "tarnwick-cli egdb catalogs --from <solved 2 to " + std::to_string(o.pieces) +
                                " piece values> --out src/egdb/token_catalogs.cpp";
    const std::string text = catalog_source(idx1, vmap, made_by);
    const std::string part = o.out + ".part";
    {
        // The inner block ends the stream's life, and so closes the file, before the rename below.
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f) return error = "cannot write " + part, 2;
    }
    std::error_code ec;
    std::filesystem::rename(part, o.out, ec);
    if (ec) return error = "cannot rename " + part + ": " + ec.message(), 2;
    std::fprintf(log, "wrote %s (grid ratios %.4f and %.4f)\n", o.out.c_str(), idx1.grid_ratio, vmap.grid_ratio);
    return 0;
}

/*
 * Decides which files a write will make and refuses bad requests first. plan_write takes its file
 * list either from the named materials or from a whole set, checks that list against the raw
 * values present, and creates the output folder last, so refused input leaves no new folder.
 */
#include "egdbwrite/write_plan.h"

#include <algorithm>
#include <filesystem>

#include "egdbwrite/set_source.h"

namespace {

// The digit sum of a four-digit material name ("2211": 6), or 0.
int pieces_of(const std::string &name) {
    if (name.size() != 4) return 0;
    int pieces = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return 0;
        pieces += c - '0';
    }
    return pieces;
}

// The per-material files named, from the sets of 6 pieces and more.
int named_files(const std::vector<std::string> &names, WritePlan &plan, std::string &error) {
    for (const std::string &name : names) {
        const int pieces = pieces_of(name);
        bool found = false;
        if (pieces > LARGEST_ONE_FILE_COUNT && pieces <= 6) {
            const std::string base = "db" + std::to_string(pieces) + "-" + name;
            for (const SetFile &f : set_files(pieces)) {
                if (f.base != base) continue;
                found = true;
                const auto same = [&](const SetFile &g) { return g.base == base; };
                // A material named twice is found both times but added once, so no pair is written
                // twice.
                if (std::none_of(plan.files.begin(), plan.files.end(), same)) plan.files.push_back(f);
            }
        }
        // The comma expression stores the message and then yields the status, here 2.
        if (!found) return error = name + " is no material with a file of its own in a set", 2;
        // A count of 0 means no name has been accepted yet; the first one fixes the count for the
        // rest.
        if (plan.pieces != 0 && plan.pieces != pieces) return error = "the materials named have different piece counts", 2;
        plan.pieces = pieces;
    }
    return 0;
}

}  // namespace

int plan_write(const WriteOptions &o, WritePlan &plan, std::string &error) {
    plan = {};
    if (!o.materials.empty()) {
        if (const int status = named_files(o.materials, plan, error)) return status;
        if (o.pieces > 0 && o.pieces != plan.pieces) return error = "--pieces does not match the materials named", 2;
    } else {
        // The range check below covers both an explicit count and the one found in the folder.
        plan.pieces = o.pieces > 0 ? o.pieces : largest_complete_set(o.from);
        if (plan.pieces < 2 || plan.pieces > 6) return error = "no complete set of 2 to 6 piece values in " + o.from, 2;
        plan.files = set_files(plan.pieces);
    }
    // Nothing is written when a slice is missing.
    if (const std::string missing = first_missing_values(o.from, plan.files); !missing.empty())
        return error = missing + ": missing", 2;
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    if (ec) return error = "cannot create " + o.out + ": " + ec.message(), 1;
    return 0;
}

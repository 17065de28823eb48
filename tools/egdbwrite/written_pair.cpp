/*
 * Decides whether a resumed write can keep a file pair. keep_written_pair needs both files
 * present, reads each through for its CRC and size, and then enters the pair in the summary as if
 * it had just been written.
 */
#include "egdbwrite/written_pair.h"

#include <filesystem>

#include "egdb/crc32_file.h"
#include "egdb/position_index.h"

namespace {

namespace fs = std::filesystem;

bool read_crc(const std::string &path, WrittenFile &f, std::string &error) {
    std::FILE *in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return error = "cannot read " + path, false;
    f.crc = crc32_file(in, nullptr);
    // The error flag has to be read before fclose, and it tells a failed read from a normal end of
    // file.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return error = "cannot read " + path, false;
    std::error_code ec;
    f.bytes = fs::file_size(path, ec);
    if (ec) return error = "cannot read " + path + ": " + ec.message(), false;
    return true;
}

}  // namespace

PairState keep_written_pair(const WriteOptions &o, const SetFile &file, const std::string &index_suffix,
                       const std::string &data_suffix, std::FILE *log, WriteSummary &summary, std::string &error) {
    if (!o.resume) return PairState::TO_WRITE;
    const std::string base = (fs::path(o.out) / file.base).string();
    std::error_code ec;
    // If either file is absent the whole pair is written again.
    if (!fs::is_regular_file(base + index_suffix, ec) || !fs::is_regular_file(base + data_suffix, ec))
        return PairState::TO_WRITE;
    WrittenFile index{file.base + index_suffix, 0, 0}, data{file.base + data_suffix, 0, 0};
    // Both files are read before the summary is touched, so an unreadable pair adds nothing to it.
    if (!read_crc(base + index_suffix, index, error) || !read_crc(base + data_suffix, data, error))
        return PairState::UNREADABLE;
    std::uint64_t positions = 0;
    // The count comes from the layout's slices, not from the files.
    for (const SliceId &slice : file.slices) positions += slice_size(slice.material);
    // Index before data, the order WriteSummary promises.
    summary.files.push_back(index);
    summary.files.push_back(data);
    summary.positions += positions;
    summary.data_bytes += data.bytes;
    summary.index_bytes += index.bytes;
    std::fprintf(log, "%s: %llu positions, %llu data bytes (%.1f positions a byte), %llu index bytes, kept\n",
                 file.base.c_str(), static_cast<unsigned long long>(positions),
                 static_cast<unsigned long long>(data.bytes),
                 data.bytes ? static_cast<double>(positions) / static_cast<double>(data.bytes) : 0.0,
                 static_cast<unsigned long long>(index.bytes));
    std::fflush(log);
    return PairState::KEPT;
}

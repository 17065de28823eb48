#include "eval/program_weights.h"

#include <filesystem>
#include <system_error>

#include "eval/weights.h"

std::string program_weights_path() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(WEIGHTS_FILE_NAME, ec)) return WEIGHTS_FILE_NAME;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return WEIGHTS_FILE_NAME;
    return (exe.parent_path() / WEIGHTS_FILE_NAME).string();
}

int load_program_weights(EvalWeights &weights) { return load_weights(program_weights_path(), weights); }

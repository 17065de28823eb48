/*
 * Joins the path lookup to load_weights, whose result and log lines pass through unchanged.
 */
#include "eval/program_weights.h"

#include "eval/weights.h"
#include "platform/program_file.h"

std::string program_weights_path() { return working_or_program_folder(WEIGHTS_FILE_NAME); }

int load_program_weights(EvalWeights &weights, const LogSink &log) {
    return load_weights(program_weights_path(), weights, log);
}

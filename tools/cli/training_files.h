#pragma once
// Reading the training files a command is given.

#include <string>
#include <vector>

#include "training/training_data.h"

namespace cli {

// Checks and reads the training files of `command`; false (with its message
// given, exit status 2) when one cannot be read.
bool read_training_files(const char *command, const std::vector<std::string> &data,
                         std::vector<TrainingRecord> &records);

}  // namespace cli

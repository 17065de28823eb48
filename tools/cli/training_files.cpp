/*
 * Tests every path before parsing the first file, so an unreadable later one fails the command
 * early; records added before a parse failure are not cleared here.
 */
#include "training_files.h"

#include "commands.h"

namespace cli {

bool read_training_files(const char *command, const std::vector<std::string> &data,
                         std::vector<TrainingRecord> &records) {
    for (const std::string &path : data)
        if (!readable_file(command, path)) return false;
    for (const std::string &path : data) {
        std::string why;
        if (read_training_file(path, records, &why) != 0) {
            fail_input(std::string(command) + ": cannot read " + path + ": " + why);
            return false;
        }
    }
    return true;
}

}  // namespace cli

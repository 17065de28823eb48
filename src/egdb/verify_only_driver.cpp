/*
 * Answers every lookup with not-in-database, and for verification derives the file names from its
 * kind and piece count and passes them, with its directory and message function, to the shared
 * checking loop.
 */
#include "egdb/verify_only_driver.h"

#include <utility>

#include "egdb/db_catalogue.h"
#include "egdb/verify_files.h"

VerifyOnlyDriver::VerifyOnlyDriver(int kind, int pieces, std::string directory, EgdbMessageFunction message)
    : kind_(kind), pieces_(pieces), directory_(directory_prefix(directory)), message_(std::move(message)) {}

int VerifyOnlyDriver::lookup(const Position &, int, int) { return WLD_NOT_IN_DATABASE; }

int VerifyOnlyDriver::verify(const EgdbMessageFunction &output, std::atomic<int> *abort, const char *messages[4]) {
    return verify_files(verify_request(kind_, directory_, pieces_, message_), verify_entries(file_table_names(kind_, pieces_)), output, abort, messages);
}

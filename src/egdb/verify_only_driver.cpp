#include "egdb/verify_only_driver.h"

#include <utility>

#include "egdb/db_catalogue.h"
#include "egdb/verify_files.h"

VerifyOnlyDriver::VerifyOnlyDriver(int kind, int pieces, std::string directory, EgdbMessageFunction message)
    : kind_(kind), pieces_(pieces), directory_(directory_prefix(directory)), message_(std::move(message)) {}

int VerifyOnlyDriver::lookup(const Position &, int, int) { return WLD_NOT_IN_DATABASE; }

int VerifyOnlyDriver::verify(const EgdbMessageFunction &output, std::atomic<int> *abort, const char *messages[4]) {
    VerifyRequest r;
    r.kind = kind_;
    r.directory = directory_;
    r.max_pieces = pieces_;
    r.style = kind_ == EGDB_WLD_PARTIALS ? VERIFY_TO_LOG : VERIFY_TO_OUTPUT;
    r.log = message_;
    return verify_files(r, verify_entries(file_table_names(kind_, pieces_)), output, abort, messages);
}

/*
 * Holds the process-wide database state in function-local statics built on first call; a reset
 * overwrites in place and deletes no handle.
 */
#include "egdb/egdb_driver.h"

WldDescriptor &wld_descriptor() {
    static WldDescriptor descriptor;
    return descriptor;
}

void reset_wld_descriptor() { wld_descriptor() = WldDescriptor{}; }

AuxiliaryDatabase &auxiliary_database() {
    static AuxiliaryDatabase aux;
    return aux;
}

std::atomic<int> &database_status() {
    static std::atomic<int> status{DB_STATUS_NOT_STARTED};
    return status;
}

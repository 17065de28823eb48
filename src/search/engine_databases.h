#pragma once
// The endgame databases an engine reads: the win/loss/draw database and the
// distance (auxiliary) database, attached through Engine::attach_databases.

#include "egdb/egdb_driver.h"

struct EngineDatabases {
    WldDescriptor wld;
    AuxiliaryDatabase auxiliary;
};

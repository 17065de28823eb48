#pragma once
// The handle of a set whose files may be checked but whose values must not
// be read (a published win/loss/draw set: its blocks are written with token
// catalogs we do not have). It covers no position, so nothing probes it.

#include <string>

#include "egdb/egdb_driver.h"

class VerifyOnlyDriver final : public EgdbDriver {
public:
    VerifyOnlyDriver(int kind, int pieces, std::string directory, EgdbMessageFunction message);
    int lookup(const Position &p, int side, int conditional) override;
    int verify(const EgdbMessageFunction &output, std::atomic<int> *abort, const char *messages[4]) override;
    int get_kind() override { return kind_; }

private:
    int kind_;
    int pieces_;
    std::string directory_;  // ends in "/" unless empty
    EgdbMessageFunction message_;
};

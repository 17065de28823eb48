#pragma once
// Writes the derived token catalogs as one C++ source file of fixed data.

#include <string>

#include "egdbwrite/catalog_design.h"

// The text of src/egdb/token_catalogs.cpp; `made_by` names the command.
std::string catalog_source(const CatalogDesign &idx1, const CatalogDesign &vmap, const std::string &made_by);

#pragma once
// White-box access to what an engine's search threads share, for the
// search's own tests.

#include "search/engine.h"
#include "search/search_context.h"

SearchContext &engine_context(Engine &engine);

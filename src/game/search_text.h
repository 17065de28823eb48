#pragma once
// The engine's reports as the user reads them: the information line, the
// allscores list, the log lines and the principal variation, in the
// current language.

#include <string>

#include "search/search_info.h"

// "value=12,  depth 9/10.2/17,  0.5 sec,  1234 kN/s,  pv 32-28 19-23 ...":
// a root search or a finished iteration. At most 1999 characters.
std::string info_line(const SearchInfo &info);

// "pv <move> <move> ...", empty when the report has no principal variation.
std::string principal_variation_text(const SearchInfo &info);

// "best 32-28, value 12, depth 9/10.2/17, nodes ..., db 0, pv ...\n": the
// log line of a finished iteration.
std::string iteration_log_line(const SearchInfo &info);

// "depth 9,  0.5 sec,  32-28,12  33-29,4  ...": an allscores iteration.
std::string allscores_text(const SearchInfo &info);
// "time 0.52s, depth 9, nodes 123456, 32-28,12  ...\n"
std::string allscores_log_line(const SearchInfo &info);

// velmoric-batch: the drawings of a CSV list, one a row, each through the
// window's own Convert command (core/convert.h), with the window's numbers,
// file names, safe save and messages.
//
//   velmoric-batch [--folder DIR] [--template FILE] [--report FILE] LIST.csv
//
// The drawings go into DIR, by default the list's folder. The template is
// FILE, by default PreData.txt in the folder the program is started in or,
// where there is none, the one beside the list. Each row prints one line:
// its number as Excel numbers it, then the drawing written, the window's
// messages for it or why the row was refused; a summary line ends the run,
// and a results list (LISTNAME_結果.csv beside the list, or --report's)
// holds every row.
#pragma once

#include <string>
#include <vector>

#include "batch/console.h"

namespace velmoric::batch {

// The exit statuses.
inline constexpr int kEveryRowWritten = 0;
inline constexpr int kSomeRowFailed = 1;
// The list or the template cannot be read, the folder is not there, or the
// usage is wrong.
inline constexpr int kCannotRun = 2;

// Runs the program with its arguments (its own name left out), printing to
// out; returns the exit status.
int Run(const std::vector<std::string>& args, Output& out);

// Run on the system's console; where Explorer started it on a console of
// its own, waits for Enter first (WaitsForEnter).
int Main(const std::vector<std::string>& args);

}  // namespace velmoric::batch

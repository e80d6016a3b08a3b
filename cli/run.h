#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kevo::cli {

// The whole program after its start: reads the arguments (the program's name left out), does
// every file and returns the exit status.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace kevo::cli

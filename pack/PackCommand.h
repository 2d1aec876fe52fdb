#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zirvel::pack {

// The zirvel-pack command line (arguments after the program name):
//   build <tree> <out> [--binary-index] [--key K] [--runtime DIR]
//   diff <old-out> <new-out> <package.zip>
//   list <out> [--key K]
// Results go to `out`; an error is one line on `err`. Returns the exit code: 0, or 1 for any
// error (bad arguments included).
int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zirvel::pack

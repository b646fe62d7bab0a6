// Starting another program of the suite by name, as the Windows shell's "open" verb does: the name
// is looked up on PATH, the arguments reach the program exactly as given (no shell sees them), and
// the caller does not wait for the program to end.
#pragma once

#include <string>
#include <vector>

namespace qrv {

// Starts program (a name found on PATH, or a path when it holds a "/") with args. The program runs
// in a session of its own, so it outlives this process and its terminal. Returns true when the
// program was started; false when it was not found or could not be run.
bool startProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace qrv

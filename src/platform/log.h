// The program's log: notes for whoever looks after the workstation about things the program did
// on its own (a file's permissions tightened, a folder it would not write through). A line goes to
// the log file once one is set (the program's LOGS folder), otherwise to standard error.
#pragma once

#include <string>

namespace qrv {

// Sets the log file: `relative` below the folder `base`, written through no symbolic link below
// `base` and kept private (platform/private_files.h). An empty `base` goes back to standard error.
void setLogFile(const std::string& base, const std::string& relative);

// Appends one line, stamped with the local date and time. A line that cannot be written to the log
// file goes to standard error instead.
void logNote(const std::string& text);

}  // namespace qrv

// Switching to another program of the suite (window CMN998): the modules that may be switched to,
// bringing a running one to the front, or starting it with the session's sign-in values so that it
// signs in silently. Also the main window's two desktop commands: the suite's menu program and the
// remote-support program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "session/context.h"
#include "platform/desktop.h"

namespace qrv {

// One line of the module grid.
struct SwopModule {
  std::string code;     // ModCode
  std::string name;     // ModName
  std::string exeName;  // program file (hidden column)
  std::string title;    // window title of the running program (hidden column)
};

// The modules with Swop "Y" in code order, each with the title its menu entry gives. Read failures
// are shown in the error window (the module query ends the list where it failed; a failed title
// leaves that title empty).
std::vector<SwopModule> loadSwopModules(AppContext& ctx);

// The sign-in values handed to a started program, as its command-line arguments 1 to 5: user code,
// password, database record id, company and branch. Each value is one argument, so a value with a
// blank in it arrives whole. The password is visible in the process list while the program runs:
// the suite's programs take it no other way.
std::vector<std::string> handOverArguments(const Session& s);

// The desktop operations the switch uses; tests replace them.
struct DesktopPort {
  std::function<std::vector<TopLevelWindow>()> listWindows;
  std::function<bool(unsigned long handle)> activate;
  // Starts a program without waiting; false when it could not be started.
  std::function<bool(const std::string& program, const std::vector<std::string>& args)> start;

  // The real desktop (X11) and process start.
  static DesktopPort system();
};

// Brings the first top-level window whose title equals `title` (without regard to case) to the
// front and restores it. False when there is none.
bool bringWindowToFront(const DesktopPort& desktop, const std::string& title);

// The program as this platform names it: a trailing ".exe" is dropped, and a program that lies in
// the program folder is started from there.
std::string suiteProgramPath(const Session& s, const std::string& exeName);

// Starts a program of the suite without waiting. When it cannot be started, one warning window says
// so and the result is false.
bool startSuiteProgram(AppContext& ctx, const DesktopPort& desktop, const std::string& exeName,
                       const std::vector<std::string>& args);

// Activates the module's program when its window is open, otherwise starts it with the hand-over
// arguments (nothing is started for an empty program file). True: the switch window closes.
bool SwopProgram(AppContext& ctx, const DesktopPort& desktop, const SwopModule& module);

}  // namespace qrv

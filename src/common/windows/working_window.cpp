// The working-window base is declared in its header; this file gives it a translation unit so that
// its signals and meta-object are generated and linked once.
#include "common/windows/working_window.h"

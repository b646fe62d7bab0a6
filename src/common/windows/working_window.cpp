// The working-window base has signals, so its meta-object is generated from the header here.
#include "common/windows/working_window.h"

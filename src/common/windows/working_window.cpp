#include "common/windows/working_window.h"

#include "common/windows/grid_host.h"

namespace qrv {

void WorkingWindow::toolbarCommand(int code) {
  if (auto* host = dynamic_cast<GridHost*>(this)) host->runGridCommand(code);
}

}  // namespace qrv

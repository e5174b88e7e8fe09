// drawn(STYLE) for drive scripts.
#include <string>

#include "platform/gui.h"
#include "platform/host/automation.h"
#include "platform/host/gui_pass.h"
#include "platform/host/register.h"

namespace rookshot {

// The argument is passed on as text, so drawn(3) matches custom style 3 as well as a style named
// "3".
void RegisterGuiDrive(DriveTable& table) {
  table.SetEvaluator("drawn", [](Driver&, const DriveExpr& expr) {
    return std::to_string(GuiPass::DrawnCount(expr.argText));
  });
}

}  // namespace rookshot

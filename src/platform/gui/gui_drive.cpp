// drawn(STYLE) for drive scripts.
#include <string>

#include "platform/automation.h"
#include "platform/gui.h"

namespace rookshot {

// Lets a drive script read a style's drawn count: the expression's argument text goes to GuiPass,
// and the number comes back as decimal text.
void RegisterGuiDrive(DriveTable& table) {
  table.SetEvaluator("drawn", [](Driver&, const DriveExpr& expr) {
    return std::to_string(GuiPass::DrawnCount(expr.argText));
  });
}

}  // namespace rookshot

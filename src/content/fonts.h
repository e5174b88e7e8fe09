// Fonts the interface names, looked up on the system by family.
#pragma once

namespace rookshot::content {

void RegisterFonts();

}  // namespace rookshot::content

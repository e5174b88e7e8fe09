// Calling a widget's handler bindings (inside the UI library only).
#pragma once

#include "platform/type_info.h"

namespace rookshot {

class GameObject;

// Calls the bound method on the one live component of its type; logs a line
// naming the widget when there is none. `value` (a slider's or toggle's new
// value) replaces the argument written in the binding.
void CallBinding(const GameObject& source, const MethodBinding& binding, const MethodArg* value);

}  // namespace rookshot

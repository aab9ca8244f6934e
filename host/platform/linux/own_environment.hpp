#pragma once

#include <gio/gio.h>

namespace torvel::linux_platform {

// Variables this process sets for its own web view: how WebKit paints and
// composites, and how the script engine compiles and collects. The programs
// TORVEL starts for the user (the sender of a notification, the handler of
// an address) must not inherit them: a browser started with the pill's
// settings would run its pages with them too.

// Sets name to value for this process and the web view's processes, unless
// the variable is already set (the user's own choice stays, and is passed
// on). Remembers the names it set.
void set_own_variable(const char* name, const char* value);

// Removes every variable set_own_variable() set from the environment the
// context gives the programs it starts.
void leave_own_variables_out(GAppLaunchContext* context);

}  // namespace torvel::linux_platform

#pragma once

#include "app/AppOptions.h"

// The program without a window: runs a script (--headless --script FILE).
namespace HeadlessApp {
int RunScript(const AppOptions& options);
}

#pragma once
#include "files/file_access.h"

namespace vantelor {

struct App;

// The roots and dialog grants the file commands are confined to.
FileAccess file_access(App& app);

}  // namespace vantelor

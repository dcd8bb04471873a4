#pragma once
#include <string>

namespace shell {

// The built assets: "assets" beside the executable when installed,
// the build's asset folder otherwise.
std::string resourceDir();

}  // namespace shell

#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// "dir/name.png" -> "dir/name@2x.png": the picture drawn from scale 2.
std::string hiResName(const std::string& file);

// Decodes `file` of `resourceDir` (its "@2x" file first when `wantHi`; `hiRes`
// tells which came) into the format a renderer taking `formats` (in its order
// of preference) uploads as a plain copy. Null when neither can be read. Any
// thread may call it.
SDL_Surface* loadPicture(const std::string& resourceDir, const std::vector<std::uint32_t>& formats,
                         const std::string& file, bool wantHi, bool& hiRes);

// The size of the file loadPicture would read first, 0 if there is none.
std::uintmax_t pictureFileBytes(const std::string& resourceDir, const std::string& file,
                                bool wantHi);

}  // namespace engine

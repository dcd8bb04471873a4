#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.hpp"
#include "engine/files.hpp"

namespace shell {

// The built assets: beside the executable in a build tree ("assets"), in the
// data folder of an installation (found from the executable's own place, so
// the working directory does not matter), else the build's asset folder.
std::string resourceDir();
// The same search from a given executable folder; empty when neither is there.
std::string resourceDirBeside(const std::filesystem::path& exeDir);

// The program's options: nothing starts the game.
struct CommandLine {
    enum class Action { Run, Version, Help, Error } action = Action::Run;
    std::string message;  // what to print for Version, Help and Error
    int exitCode() const { return action == Action::Error ? 2 : 0; }
};
CommandLine parseCommandLine(const std::string& program, const std::vector<std::string>& args);

// The window's size and full-screen state between runs, in its own small
// document. A missing or broken one gives the defaults.
inline constexpr const char* kWindowFile = "window.json";
engine::WindowState readWindowState(const engine::Files& files);
bool writeWindowState(const engine::Files& files, const engine::WindowState& state);

}  // namespace shell

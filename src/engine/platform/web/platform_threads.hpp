#pragma once
// The browser build has none: work off the frame runs on the page's thread.
// Known at compile time, so the threads' side of the engine's users is left
// out of the page's code.
namespace engine::background {
inline constexpr bool kPlatformThreads = false;
}  // namespace engine::background

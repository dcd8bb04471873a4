#pragma once
// The desktop has threads: work off the frame runs beside it.
namespace engine::background {
inline constexpr bool kPlatformThreads = true;
}  // namespace engine::background

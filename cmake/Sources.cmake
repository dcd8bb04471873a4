# The game's sources for one target: everything under src/ but the program's
# main and the platform folders, plus the one folder of the platform built for
# (src/engine/platform/desktop or web). Both builds take their list from here,
# and ${out}_INCLUDE: the platform's folder, whose headers (platform_threads.hpp)
# tell the engine's what the platform has at compile time.
function(bingle_sources out root platform)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${root}/src/*.cpp)
  list(FILTER all EXCLUDE REGEX ".*/src/(app/main\\.cpp|engine/platform/)")
  file(GLOB_RECURSE own CONFIGURE_DEPENDS ${root}/src/engine/platform/${platform}/*.cpp)
  set(${out} ${all} ${own} PARENT_SCOPE)
  set(${out}_INCLUDE ${root}/src/engine/platform/${platform} PARENT_SCOPE)
endfunction()

# Builds the game's asset folder from the sources under assets/:
#   *.svg        -> NAME.png and NAME@2x.png (rsvg-convert, 1x and 2x)
#   fonts        -> copied from Debian's fonts-liberation2
# Each output is a custom command depending on its source, so only changed
# sources are rebuilt.
set(BINGLE_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(BINGLE_FONT_SOURCE /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf)
set(asset_outputs)

add_custom_command(
  OUTPUT ${BINGLE_ASSET_DIR}/fonts/LiberationSans-Bold.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BINGLE_ASSET_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${BINGLE_FONT_SOURCE} ${BINGLE_ASSET_DIR}/fonts/LiberationSans-Bold.ttf
  DEPENDS ${BINGLE_FONT_SOURCE}
  COMMENT "Font LiberationSans-Bold")
list(APPEND asset_outputs ${BINGLE_ASSET_DIR}/fonts/LiberationSans-Bold.ttf)

file(GLOB_RECURSE svg_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*.svg)
foreach(rel ${svg_sources})
  string(REGEX REPLACE "\\.svg$" "" stem ${rel})
  get_filename_component(dir ${BINGLE_ASSET_DIR}/${stem} DIRECTORY)
  set(out1 ${BINGLE_ASSET_DIR}/${stem}.png)
  set(out2 ${BINGLE_ASSET_DIR}/${stem}@2x.png)
  add_custom_command(
    OUTPUT ${out1} ${out2}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} -z 1 -o ${out1} ${CMAKE_SOURCE_DIR}/assets/${rel}
    COMMAND ${RSVG_CONVERT} -z 2 -o ${out2} ${CMAKE_SOURCE_DIR}/assets/${rel}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${rel}
    COMMENT "Picture ${stem}")
  list(APPEND asset_outputs ${out1} ${out2})
endforeach()

add_custom_target(assets ALL DEPENDS ${asset_outputs})

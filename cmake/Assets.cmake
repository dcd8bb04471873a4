# Builds the game's asset folder, ${BINGLE_ASSET_DIR}, from the sources under assets/.
# A source sits at the path of the file it becomes; its extension says how it is made:
#
#   assets/DIR/NAME.svg       -> DIR/NAME.png and DIR/NAME@2x.png   rsvg-convert at 1x and 2x,
#                                                                   then a palette (quantize-png.sh)
#   assets/DIR/NAME.jpg.svg   -> DIR/NAME.jpg and DIR/NAME@2x.jpg   rsvg-convert, then png-to-jpeg
#   assets/DIR/NAME.sound     -> DIR/NAME.mp3                       synth recipe -> WAV -> lame
#   (Debian's fonts-liberation2) -> fonts/LiberationSans-Bold.ttf   copied
#   (Debian's fonts-dejavu-core)  -> fonts/DejaVuSans-Bold.ttf       copied
#
# An SVG's width and height equal its viewBox size, which is the picture's drawn size in
# content units; an image sheet's viewBox is the whole sheet. tests/engine/assets_test.cpp
# checks the pixel sizes, and that every asset the code names is built.
# Intermediate files (WAV, PNG before JPEG) go to ${BINGLE_ASSET_WORK_DIR}.
# Each output is a custom command depending on its source and on the tool that makes it,
# so only what changed is rebuilt. New sources are picked up at the next build
# (CONFIGURE_DEPENDS globs).
set(BINGLE_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(BINGLE_ASSET_WORK_DIR ${CMAKE_BINARY_DIR}/asset-work)
set(assets_source_dir ${CMAKE_SOURCE_DIR}/assets)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(LAME lame REQUIRED)
find_program(PNGQUANT pngquant REQUIRED)
set(quantize_png ${CMAKE_CURRENT_LIST_DIR}/quantize-png.sh)

# The game's font, and the one that draws what it lacks (stars, symbols, scripts).
set(BINGLE_FONT_SOURCES
  /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(asset_outputs)

foreach(font_source ${BINGLE_FONT_SOURCES})
  get_filename_component(font_name ${font_source} NAME)
  add_custom_command(
    OUTPUT ${BINGLE_ASSET_DIR}/fonts/${font_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BINGLE_ASSET_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${font_source} ${BINGLE_ASSET_DIR}/fonts/${font_name}
    DEPENDS ${font_source}
    COMMENT "Font ${font_name}")
  list(APPEND asset_outputs ${BINGLE_ASSET_DIR}/fonts/${font_name})
endforeach()

# Pictures.
file(GLOB_RECURSE svg_sources CONFIGURE_DEPENDS RELATIVE ${assets_source_dir} ${assets_source_dir}/*.svg)
foreach(rel ${svg_sources})
  set(src ${assets_source_dir}/${rel})
  if(rel MATCHES "\\.jpg\\.svg$")
    string(REGEX REPLACE "\\.jpg\\.svg$" "" stem ${rel})
    get_filename_component(dir ${BINGLE_ASSET_DIR}/${stem} DIRECTORY)
    get_filename_component(work ${BINGLE_ASSET_WORK_DIR}/${stem} DIRECTORY)
    set(out1 ${BINGLE_ASSET_DIR}/${stem}.jpg)
    set(out2 ${BINGLE_ASSET_DIR}/${stem}@2x.jpg)
    set(png1 ${BINGLE_ASSET_WORK_DIR}/${stem}.jpg.png)
    set(png2 ${BINGLE_ASSET_WORK_DIR}/${stem}@2x.jpg.png)
    add_custom_command(
      OUTPUT ${out1} ${out2}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${work}
      COMMAND ${RSVG_CONVERT} -z 1 -o ${png1} ${src}
      COMMAND ${RSVG_CONVERT} -z 2 -o ${png2} ${src}
      COMMAND png-to-jpeg ${png1} ${out1}
      COMMAND png-to-jpeg ${png2} ${out2}
      DEPENDS ${src} png-to-jpeg
      COMMENT "Picture ${stem}.jpg")
  else()
    string(REGEX REPLACE "\\.svg$" "" stem ${rel})
    get_filename_component(dir ${BINGLE_ASSET_DIR}/${stem} DIRECTORY)
    get_filename_component(work ${BINGLE_ASSET_WORK_DIR}/${stem} DIRECTORY)
    set(out1 ${BINGLE_ASSET_DIR}/${stem}.png)
    set(out2 ${BINGLE_ASSET_DIR}/${stem}@2x.png)
    set(png1 ${BINGLE_ASSET_WORK_DIR}/${stem}.png)
    set(png2 ${BINGLE_ASSET_WORK_DIR}/${stem}@2x.png)
    add_custom_command(
      OUTPUT ${out1} ${out2}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${work}
      COMMAND ${RSVG_CONVERT} -z 1 -o ${png1} ${src}
      COMMAND ${RSVG_CONVERT} -z 2 -o ${png2} ${src}
      COMMAND sh ${quantize_png} ${png1} ${out1} ${PNGQUANT}
      COMMAND sh ${quantize_png} ${png2} ${out2} ${PNGQUANT}
      DEPENDS ${src} ${quantize_png}
      COMMENT "Picture ${stem}.png")
  endif()
  list(APPEND asset_outputs ${out1} ${out2})
endforeach()

# Encoded at 128 kbps, lame gives back every sound about 0.45 dB quieter (a plain 1 kHz
# tone too); --scale puts that back, so a built MP3 sits at its recipe's loudness.
set(lame_scale 1.053)
# Sounds. `synth` is defined in tools/; naming the target here makes each sound depend
# on the built synthesiser, so a change to it re-renders every recipe.
file(GLOB_RECURSE sound_sources CONFIGURE_DEPENDS RELATIVE ${assets_source_dir} ${assets_source_dir}/*.sound)
foreach(rel ${sound_sources})
  set(src ${assets_source_dir}/${rel})
  string(REGEX REPLACE "\\.sound$" "" stem ${rel})
  get_filename_component(dir ${BINGLE_ASSET_DIR}/${stem} DIRECTORY)
  get_filename_component(work ${BINGLE_ASSET_WORK_DIR}/${stem} DIRECTORY)
  set(wav ${BINGLE_ASSET_WORK_DIR}/${stem}.wav)
  set(mp3 ${BINGLE_ASSET_DIR}/${stem}.mp3)
  add_custom_command(
    OUTPUT ${mp3}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${work}
    COMMAND synth ${src} ${wav}
    COMMAND ${LAME} --quiet -b 128 --scale ${lame_scale} ${wav} ${mp3}
    DEPENDS ${src} synth
    COMMENT "Sound ${stem}.mp3")
  list(APPEND asset_outputs ${mp3})
endforeach()

add_custom_target(assets ALL DEPENDS ${asset_outputs})

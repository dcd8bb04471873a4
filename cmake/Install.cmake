# Installation laid out as Debian lays out a game, and the .deb CPack makes of it:
#
#   games/bingle-bop, games/bingle-bop-level-editor    the game and the level editor
#   share/games/bingle-bop/                            the built assets; the fonts are
#                                                      links to the system's font files
#   share/applications/bingle-bop.desktop              the menu entry
#   share/icons/hicolor/NxN/apps/bingle-bop.png        the icon at the theme's sizes,
#   share/icons/hicolor/scalable/apps/bingle-bop.svg   and as drawn
#
# The programs find the assets from their own place (../share/games/bingle-bop),
# so an installed copy works wherever it is started from and under any prefix.
# The menu entry names the program by its full path under the prefix given at
# install time. `cpack -G DEB` in a release build makes the package; its library
# dependencies come from dpkg-shlibdeps, the fonts' from the packages owning them.
set(BINGLE_INSTALL_BINDIR games CACHE STRING "Folder of the programs, under the prefix")
set(BINGLE_INSTALL_DATADIR share/games/bingle-bop CACHE STRING "Folder of the assets, under the prefix")

file(RELATIVE_PATH bingle_data_from_bin /prefix/${BINGLE_INSTALL_BINDIR} /prefix/${BINGLE_INSTALL_DATADIR})
set_property(SOURCE src/app/config.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  BINGLE_VERSION="${PROJECT_VERSION}" BINGLE_INSTALL_DATA_REL="${bingle_data_from_bin}")

# The icon theme's sizes; the small drawing below 32 pixels.
set(BINGLE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_outputs)
foreach(size ${BINGLE_ICON_SIZES})
  if(size LESS 32)
    set(icon_source ${CMAKE_SOURCE_DIR}/assets/icon/bingle-bop-small.svg)
  else()
    set(icon_source ${CMAKE_SOURCE_DIR}/assets/icon/bingle-bop.svg)
  endif()
  set(icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${icon_dir}/bingle-bop.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon_dir}/bingle-bop.png ${icon_source}
    DEPENDS ${icon_source}
    COMMENT "Icon ${size}x${size}")
  list(APPEND icon_outputs ${icon_dir}/bingle-bop.png)
endforeach()
add_custom_target(icons ALL DEPENDS ${icon_outputs})

install(TARGETS bingle-bop RUNTIME DESTINATION ${BINGLE_INSTALL_BINDIR})
install(PROGRAMS $<TARGET_FILE:level-editor> DESTINATION ${BINGLE_INSTALL_BINDIR}
  RENAME bingle-bop-level-editor)
# Stripped like the targets are (a renamed copy is not a target to CMake).
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BINGLE_INSTALL_BINDIR}/bingle-bop-level-editor\")
  endif()")
install(DIRECTORY ${BINGLE_ASSET_DIR}/ DESTINATION ${BINGLE_INSTALL_DATADIR}
  PATTERN fonts EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION share/icons)
install(FILES assets/icon/bingle-bop.svg DESTINATION share/icons/hicolor/scalable/apps)

# Fonts stay where the system keeps them (and gets their updates).
set(bingle_font_packages)
foreach(font_source ${BINGLE_FONT_SOURCES})
  get_filename_component(font_name ${font_source} NAME)
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BINGLE_INSTALL_DATADIR}/fonts\")
    file(MAKE_DIRECTORY \"\${dir}\")
    message(STATUS \"Installing: \${dir}/${font_name} -> ${font_source}\")
    file(CREATE_LINK \"${font_source}\" \"\${dir}/${font_name}\" SYMBOLIC)")
  execute_process(COMMAND dpkg-query -S ${font_source} OUTPUT_VARIABLE owner
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(owner MATCHES "^([^:]+):")
    list(APPEND bingle_font_packages ${CMAKE_MATCH_1})
  endif()
endforeach()

# The menu entry, written at install time for the prefix given then.
install(CODE "
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/bingle-bop.desktop\")
  message(STATUS \"Installing: \${entry}\")
  file(WRITE \"\${entry}\" \"[Desktop Entry]
Type=Application
Name=Bingle Bop
GenericName=Circus Physics Game
Comment=Fling the performer through every burning and electric ring
Exec=\${CMAKE_INSTALL_PREFIX}/${BINGLE_INSTALL_BINDIR}/bingle-bop
Icon=bingle-bop
Terminal=false
Categories=Game;ArcadeGame;
Keywords=circus;clown;physics;rings;
\")")

set(CPACK_PACKAGE_NAME bingle-bop)
set(CPACK_PACKAGE_VENDOR "Bingle Bop")
set(CPACK_PACKAGE_CONTACT "Bingle Bop developers <games@binglebop.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "circus physics game: fling the performer through the rings")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "circus physics game: fling the performer through the rings
 A performer rests on the band of a launch stand; drag it back, let go, and
 it must fly through every burning and electric ring on the stage. Fifty
 levels, coins, springs, monkeys shot from a cannon, a shop, powers, a daily
 prize and a level editor (bingle-bop-level-editor).")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(REMOVE_DUPLICATES bingle_font_packages)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${bingle_font_packages}")
set(CPACK_GENERATOR DEB)
include(CPack)

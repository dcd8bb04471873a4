# Lays out the site (cmake -P, from web/CMakeLists.txt): the program, the page
# and its files, the icon; the service worker learns the version of this build,
# so a new build replaces what a browser kept; the large files get gzip copies.
string(REPLACE "," ";" PAGE_FILES "${PAGE_FILES}")
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
foreach(f bingle-bop.js bingle-bop.wasm bingle-bop.data)
  file(COPY ${OUT}/${f} DESTINATION ${SITE})
endforeach()
foreach(f ${PAGE_FILES})
  file(COPY ${SRC}/${f} DESTINATION ${SITE})
endforeach()
file(COPY ${ICON} DESTINATION ${SITE})
file(GLOB icon_pngs ${ICON_PNG}/*.png)
foreach(f ${icon_pngs})
  file(COPY ${f} DESTINATION ${SITE})
endforeach()

set(version "")
foreach(f bingle-bop.js bingle-bop.wasm bingle-bop.data ${PAGE_FILES})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND version ${h})
endforeach()
string(SHA256 version "${version}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SITE}/sw.js sw)
string(REPLACE "@BUILD_VERSION@" ${version} sw "${sw}")
file(WRITE ${SITE}/sw.js "${sw}")
file(WRITE ${SITE}/version.txt "${version}\n")

# game-server compresses the page's small text files as it sends them; the
# program, its JavaScript and the packed assets are compressed once, here, at
# the strongest level (packing the JavaScript on each request took half a second).
foreach(f bingle-bop.js bingle-bop.wasm bingle-bop.data manifest.webmanifest)
  execute_process(COMMAND gzip -9 -n -k -f ${SITE}/${f} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${f} failed")
  endif()
endforeach()
file(TOUCH ${SITE}/.stamp)

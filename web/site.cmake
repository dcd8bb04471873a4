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
# A home screen's pictures: the icon at the two sizes the manifest names, the
# square one that a launcher cuts to its own shape, and an iPhone's (which
# rounds the corners itself, so it gets the square one too).
foreach(picture "bingle-bop.svg;icon-192.png;192" "bingle-bop.svg;icon-512.png;512"
             "bingle-bop-maskable.svg;icon-maskable-192.png;192"
             "bingle-bop-maskable.svg;icon-maskable-512.png;512"
             "bingle-bop-maskable.svg;apple-touch-icon.png;180")
  list(GET picture 0 from)
  list(GET picture 1 to)
  list(GET picture 2 px)
  execute_process(COMMAND ${RSVG} -w ${px} -h ${px} -o ${SITE}/${to} ${ICON_DIR}/${from} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "rsvg-convert ${from} at ${px} failed")
  endif()
endforeach()

set(version "")
foreach(f bingle-bop.js bingle-bop.wasm bingle-bop.data ${PAGE_FILES})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND version ${h})
endforeach()
string(SHA256 version "${version}")
string(SUBSTRING ${version} 0 16 version)
# What the service worker keeps, each file with the hash of its content: a
# new build's worker takes the unchanged ones from the old build's cache.
set(kept index.html page.js manifest.webmanifest bingle-bop.js bingle-bop.wasm bingle-bop.data)
file(GLOB site_pictures RELATIVE ${SITE} ${SITE}/*.png ${SITE}/*.svg)
list(SORT site_pictures)
list(APPEND kept ${site_pictures})
set(hashes "")
foreach(f ${kept})
  file(SHA256 ${SITE}/${f} h)
  string(SUBSTRING ${h} 0 16 h)
  string(APPEND hashes "\n  \"${f}\": \"${h}\",")
  if(f STREQUAL "index.html")
    string(APPEND hashes "\n  \"./\": \"${h}\",")
  endif()
endforeach()
string(REGEX REPLACE ",$" "\n" hashes "${hashes}")
file(READ ${SITE}/sw.js sw)
string(REPLACE "@BUILD_VERSION@" ${version} sw "${sw}")
string(REPLACE "@FILE_HASHES@" "{${hashes}}" sw "${sw}")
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

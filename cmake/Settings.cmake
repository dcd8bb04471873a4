# Service keys and addresses of the build. The defaults name nothing real: every
# address is our own game-server on this machine (build/tools/game-server 8642),
# so a build without them never talks to anyone else. A deployment points them
# at the maker's own host.
# Build folders configured before game-server existed still hold the old
# defaults, which pointed at addresses nobody answers: let the new ones in.
foreach(pair
    "BINGLE_ANALYTICS_URL|http://127.0.0.1:9/analytics"
    "BINGLE_SOCIAL_GRAPH_URL|http://127.0.0.1:9/graph/"
    "BINGLE_STORE_URL|https://play.google.com/store/apps/details?id=com.binglebop.game"
    "BINGLE_SHORT_LINK|https://binglebop.example/get"
    "BINGLE_PICTURE_URL|https://binglebop.example/icon.png"
    "BINGLE_MORE_APPS_URL|https://play.google.com/store/apps/developer?id=BingleBop"
    "BINGLE_FACEBOOK_PAGE_URL|https://www.facebook.com/binglebop")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 old)
  if(DEFINED CACHE{${name}} AND "$CACHE{${name}}" STREQUAL "${old}")
    unset(${name} CACHE)
  endif()
endforeach()

set(BINGLE_SERVER "http://127.0.0.1:8642" CACHE STRING "Base address of game-server, used by the defaults below")
set(BINGLE_ANALYTICS_KEY "AAAAAAAAAAAAAAAAAAAA" CACHE STRING "Analytics key (20 upper-case letters and digits)")
set(BINGLE_ANALYTICS_URL "${BINGLE_SERVER}/analytics" CACHE STRING "Address analytics events are posted to")
set(BINGLE_FACEBOOK_APP_ID "000000000000000" CACHE STRING "Facebook application id (15 digits)")
set(BINGLE_STORE_URL "${BINGLE_SERVER}/store/apps/details?id=com.binglebop.game" CACHE STRING "The game's store page")
set(BINGLE_SHORT_LINK "${BINGLE_SERVER}/get" CACHE STRING "Short link to the store page")
set(BINGLE_PICTURE_URL "${BINGLE_SERVER}/picture.png" CACHE STRING "Picture attached to posts")
set(BINGLE_MORE_APPS_URL "${BINGLE_SERVER}/store/apps/developer?id=BingleBop" CACHE STRING "Store page listing the maker's apps")
set(BINGLE_FACEBOOK_PAGE_URL "${BINGLE_SERVER}/facebook/binglebop" CACHE STRING "The maker's Facebook page")
set(BINGLE_DATE_SERVICE_URL "${BINGLE_SERVER}/datetb.php" CACHE STRING "Date service address")
set(BINGLE_SOCIAL_GRAPH_URL "${BINGLE_SERVER}/graph/" CACHE STRING "Social network's graph address (posts go to PATH under it)")
set(BINGLE_PROBE_URL "${BINGLE_SERVER}/probe.png" CACHE STRING "Connectivity probe address (serves the game's probe.png)")
set(BINGLE_PROBE_TIMEOUT_MS 2500 CACHE STRING "Timeout of the blocking connectivity probe, in ms")
set(BINGLE_REQUEST_TIMEOUT_MS 30000 CACHE STRING "Timeout of every background request, in ms")
set(BINGLE_PICTURE_CACHE_MB 32 CACHE STRING "Megabytes of pictures the game keeps uploaded; those drawn longest ago go past it (0: no bound)")
configure_file(${CMAKE_CURRENT_LIST_DIR}/settings.hpp.in ${CMAKE_CURRENT_BINARY_DIR}/generated/settings.hpp @ONLY)

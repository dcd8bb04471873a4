# Service keys and addresses of the build. The defaults are harmless: they name
# nothing real, so a build without them never talks to anyone.
set(BINGLE_ANALYTICS_KEY "AAAAAAAAAAAAAAAAAAAA" CACHE STRING "Analytics key (20 upper-case letters and digits)")
set(BINGLE_ANALYTICS_URL "http://127.0.0.1:9/analytics" CACHE STRING "Address analytics events are posted to")
set(BINGLE_FACEBOOK_APP_ID "000000000000000" CACHE STRING "Facebook application id (15 digits)")
set(BINGLE_STORE_URL "https://play.google.com/store/apps/details?id=com.binglebop.game" CACHE STRING "The game's store page")
set(BINGLE_SHORT_LINK "https://binglebop.example/get" CACHE STRING "Short link to the store page")
set(BINGLE_PICTURE_URL "https://binglebop.example/icon.png" CACHE STRING "Picture attached to posts")
set(BINGLE_MORE_APPS_URL "https://play.google.com/store/apps/developer?id=BingleBop" CACHE STRING "Store page listing the maker's apps")
set(BINGLE_FACEBOOK_PAGE_URL "https://www.facebook.com/binglebop" CACHE STRING "The maker's Facebook page")
set(BINGLE_DATE_SERVICE_URL "http://127.0.0.1:8642/datetb.php" CACHE STRING "Date service address")
set(BINGLE_SOCIAL_GRAPH_URL "http://127.0.0.1:9/graph/" CACHE STRING "Social network's graph address (posts go to PATH under it)")
set(BINGLE_PROBE_URL "http://127.0.0.1:8642/probe.png" CACHE STRING "Connectivity probe address")
configure_file(${CMAKE_CURRENT_LIST_DIR}/settings.hpp.in ${CMAKE_CURRENT_BINARY_DIR}/generated/settings.hpp @ONLY)

# Writes the service worker from its template: the list of the page's files and a digest of
# all of them, so that any change to any file makes a new worker and a new cache.
#   cmake -DSITE=<page folder> -DTEMPLATE=<sw.js template> -P StampWorker.cmake
file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
# The compressed copies are the same files in another coding: the server picks, not the page.
list(FILTER files EXCLUDE REGEX "\\.(gz|br|tmp)$")
list(SORT files)
set(digests "")
set(listing "'./'")
foreach(f IN LISTS files)
  if(IS_DIRECTORY ${SITE}/${f})
    continue()
  endif()
  file(SHA256 ${SITE}/${f} h)
  string(APPEND digests "${f} ${h}\n")
  string(APPEND listing ", './${f}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${TEMPLATE} text)
string(REPLACE "@VERSION@" "${version}" text "${text}")
string(REPLACE "@FILES@" "${listing}" text "${text}")
file(WRITE ${SITE}/sw.js "${text}")

# Writes the site's service worker from its template, stamped with the build:
# the first 16 hex digits of a SHA-256 over the files it keeps (their names
# and contents), so any change to any of them is a new build.
#   cmake -DSITE=DIR -DFILES="index.html;..." -DTEMPLATE=service-worker.js.in -P stamp_worker.cmake
set(hashes "")
set(quoted "")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 VELMOR_BUILD)
list(JOIN quoted ", " VELMOR_CACHED)
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)

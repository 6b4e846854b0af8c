# The README and the changelog name the version that project(VERSION) sets, the one place it
# is written. Run as: cmake -DVERSION=x.y -DSOURCE=<source folder> -P version_check.cmake
string(REPLACE "." "\\." version "${VERSION}")
file(READ "${SOURCE}/README.md" readme LIMIT 1500)
if(NOT readme MATCHES "[Vv]ersion \\*?\\*?${version}[^0-9.]")
  message(FATAL_ERROR "README.md does not state version ${VERSION} near its top")
endif()
file(STRINGS "${SOURCE}/CHANGELOG.md" headings REGEX "^## ")
list(GET headings 0 latest)
if(NOT latest MATCHES "^## ${version}( |$)")
  message(FATAL_ERROR "CHANGELOG.md begins with '${latest}', not version ${VERSION}")
endif()

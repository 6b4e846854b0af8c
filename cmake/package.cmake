# The Debian package, made by script/package with CPack: scoreboard and sbterm in /usr/bin, the
# desktop entry, the icon and man pages made from each program's --help. The programs use
# Debian's own Qt and libraries, so the package lists them (dpkg-shlibdeps finds those they
# link; the plugins Qt loads at run time are named here).
find_program(HELP2MAN help2man)
if(HELP2MAN)
  foreach(program scoreboard sbterm)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${HELP2MAN} --no-info
              --section=1 "--name=${SB_MAN_NAME_${program}}" --output=${page}
              $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program}
      COMMENT "Writing the man page of ${program} from its --help"
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  # Made by script/package only: a sanitizer's build would run the programs to make them.
  add_custom_target(man_pages DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 OPTIONAL)
endif()

install(FILES app/scoreboard.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/scoreboard.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Debian's policy: the copyright and, for a package that is its own upstream, a changelog in
# Debian's format; CHANGELOG.md goes beside it as it is.
set(docs ${PROJECT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${docs})
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${docs}/changelog
  "scoreboard (${PROJECT_VERSION}) stable; urgency=medium\n\n"
  "  * Version ${PROJECT_VERSION}: what it added is in CHANGELOG.md, beside this file.\n\n"
  " -- Scoreboard developers <dev@scoreboard.invalid>  ${changelog_date}\n")
add_custom_command(
  OUTPUT ${docs}/changelog.gz
  COMMAND gzip -9nc ${docs}/changelog > ${docs}/changelog.gz
  DEPENDS ${docs}/changelog
  VERBATIM)
add_custom_target(package_docs DEPENDS ${docs}/changelog.gz)
install(FILES ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/scoreboard OPTIONAL)
install(FILES app/copyright CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/scoreboard)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scoreboard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Scoreboard developers <dev@scoreboard.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen scoring board for live contests")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A competition scoring board for quizzes, contests and shows. It runs
full-screen on the hall's display computer and shows the score table: one row
per contestant, one column per judge, with the score and the rank. Judges',
host and audience terminals send marks and votes over UDP port 23532 on the
hall's network, or from a phone's browser.

This package holds the board (scoreboard) and sbterm, a terminal for
rehearsals.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # scoreboard_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so not found by dpkg-shlibdeps: the SQLite driver of the record and
# the platform plugins that show the board (X11, Wayland).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
# Loaded by the board itself when it first needs them (cmake/loadedlibrary.cmake): libxlsxwriter
# at the first workbook, libsdl2 at the clock's first cue (which brings the sound servers'
# client libraries SDL opens); the packages that hold them, as dpkg knows them.
get_property(loaded_libraries GLOBAL PROPERTY SB_LOADED_LIBRARIES)
foreach(library IN LISTS loaded_libraries)
  execute_process(COMMAND dpkg-query -S "${library}" OUTPUT_VARIABLE owner ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^[^:]+" owner_package "${owner}")
  if(owner_package)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${owner_package}")
  else()
    message(WARNING "package: no Debian package holds ${library}: the package will not name it")
  endif()
endforeach()
# The faces the board's Chinese texts are drawn in, and Qt's own dialogs in 繁體中文 (the
# board's own translations are inside the program).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei | fonts-noto-cjk, qt6-translations-l10n")
include(CPack)

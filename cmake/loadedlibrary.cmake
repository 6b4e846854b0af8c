# A library the board loads when it first needs it rather than at every start (dlopen by its
# SONAME): its headers only, the SONAME read from the library itself into the macro DEFINE,
# and the file remembered so that the Debian package names the package that holds it
# (dpkg-shlibdeps cannot see a library loaded this way).
#   sb_load_at_first_use(TARGET PREFIX DEFINE NAME...)
# PREFIX is the pkg_check_modules prefix of the library (its _INCLUDE_DIRS, _LIBRARY_DIRS and
# _CFLAGS_OTHER are used); NAME... the names find_library looks for.
function(sb_load_at_first_use target prefix define)
  find_library(SB_${prefix}_FILE NAMES ${ARGN} HINTS ${${prefix}_LIBRARY_DIRS} REQUIRED)
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${SB_${prefix}_FILE}" OUTPUT_VARIABLE headers
                  ERROR_QUIET)
  string(REGEX MATCH "SONAME +([^\n ]+)" soname_line "${headers}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${target}: ${SB_${prefix}_FILE} has no SONAME to load it by")
  endif()
  set(soname "${CMAKE_MATCH_1}")
  get_filename_component(folder "${SB_${prefix}_FILE}" DIRECTORY)
  set_property(GLOBAL APPEND PROPERTY SB_LOADED_LIBRARIES "${folder}/${soname}")
  target_include_directories(${target} SYSTEM PRIVATE ${${prefix}_INCLUDE_DIRS})
  target_compile_options(${target} PRIVATE ${${prefix}_CFLAGS_OTHER})
  target_compile_definitions(${target} PRIVATE ${define}="${soname}")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

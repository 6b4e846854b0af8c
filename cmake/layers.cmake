# Which of the board's libraries may use which: the one place the folders' boundaries are set.
#
# Each row is a library, its folder, the board's libraries it may link and the Qt modules it
# may use. A row may only name libraries of rows above it, so the graph has no cycle.
# sb_enforce_layers(), called once every folder is read, then
#   - gives each library an include folder that holds only its own folder (a link to it), so a
#     file can include headers of its own library and of those it links, and nothing else;
#   - fails the configure on a target_link_libraries() that the table does not allow;
#   - writes <build>/layers.json, the table and each row's object files, for the check of
#     what the compiler really included (tests/boundaries/include_check.py).
# Tests, fuzz targets, benchmarks and tools are not rows: they link what they need.
#
# A new library: add_library() in its folder, add_subdirectory() in the top CMakeLists.txt, and
# a row here. A new edge between two libraries is a change to this table, made on purpose.

set(SB_LAYER_LIBRARIES "")

# sb_layer(<library> FOLDER <folder> [USES <library>...] QT <module>...)
function(sb_layer library)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "USES;QT")
  foreach(used IN LISTS arg_USES)
    if(NOT used IN_LIST SB_LAYER_LIBRARIES)
      message(FATAL_ERROR "layers: ${library} uses ${used}, which is not a row above it; "
                          "the libraries' graph must have no cycle")
    endif()
  endforeach()
  set(SB_LAYER_LIBRARIES ${SB_LAYER_LIBRARIES} ${library} PARENT_SCOPE)
  set(SB_LAYER_${library}_FOLDER ${arg_FOLDER} PARENT_SCOPE)
  set(SB_LAYER_${library}_USES ${arg_USES} PARENT_SCOPE)
  set(SB_LAYER_${library}_QT ${arg_QT} PARENT_SCOPE)
endfunction()

sb_layer(sb_core     FOLDER core              QT Core)
sb_layer(sb_contest  FOLDER contest           USES sb_core QT Core)
sb_layer(sb_record   FOLDER record            USES sb_contest QT Core Sql)
sb_layer(sb_export   FOLDER export            USES sb_contest QT Core Gui)
sb_layer(sb_hallnet  FOLDER terminals/hallnet USES sb_core QT Core Network)
sb_layer(sb_udp      FOLDER terminals/udp     USES sb_hallnet sb_contest QT Core Network)
sb_layer(sb_web      FOLDER terminals/web     USES sb_hallnet sb_contest QT Core Network)
sb_layer(sb_board    FOLDER board             USES sb_contest QT Core Gui Widgets)
sb_layer(sb_operator FOLDER operator          USES sb_board sb_export QT Core Gui Widgets)
sb_layer(sb_sound    FOLDER sound             USES sb_contest QT Core)
sb_layer(sb_app      FOLDER app
         USES sb_operator sb_udp sb_web sb_record sb_export sb_sound
         QT Core Gui Widgets Network Sql)

# The links among <items> (a library's link items) that the table refuses <library>, as text,
# into <out>; empty when every link is allowed. Links to anything other than the board's
# libraries and Qt (system libraries, pkg-config's, Qt's own resource objects) are not judged.
function(sb_layer_refusals library items out)
  set(refusals "")
  foreach(item IN LISTS items)
    # A static library's private links reach its users as $<LINK_ONLY:...>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST SB_LAYER_LIBRARIES)
      if(NOT item IN_LIST SB_LAYER_${library}_USES AND NOT item STREQUAL library)
        list(APPEND refusals "${library} may not link ${item}")
      endif()
    elseif(item MATCHES "^Qt6?::(.*)$")
      if(NOT CMAKE_MATCH_1 IN_LIST SB_LAYER_${library}_QT)
        list(APPEND refusals "${library} may not use Qt's ${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
  set(${out} "${refusals}" PARENT_SCOPE)
endfunction()

# Every row's include folder and link check; call after the last add_subdirectory().
function(sb_enforce_layers)
  set(all_refusals "")
  foreach(library IN LISTS SB_LAYER_LIBRARIES)
    if(NOT TARGET ${library})
      message(FATAL_ERROR "layers: ${library} is a row of cmake/layers.cmake but no library")
    endif()
    # <build>/include/<library>/<folder> links to the source folder, so the headers keep
    # their "folder/header.h" names and edits need no copy step.
    set(folder ${SB_LAYER_${library}_FOLDER})
    set(include_root ${PROJECT_BINARY_DIR}/include/${library})
    set(link ${include_root}/${folder})
    set(target ${PROJECT_SOURCE_DIR}/${folder})
    set(current "")
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} current)
    endif()
    if(NOT current STREQUAL target)
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(REMOVE ${link})
      file(CREATE_LINK ${target} ${link} SYMBOLIC RESULT failed)
      if(failed)
        message(FATAL_ERROR "layers: cannot link ${link} to ${target}: ${failed}")
      endif()
    endif()
    target_include_directories(${library} PUBLIC ${include_root})

    get_target_property(links ${library} LINK_LIBRARIES)
    get_target_property(interface_links ${library} INTERFACE_LINK_LIBRARIES)
    set(items "")
    foreach(list IN ITEMS links interface_links)
      if(${list})
        list(APPEND items ${${list}})
      endif()
    endforeach()
    sb_layer_refusals(${library} "${items}" refusals)
    list(APPEND all_refusals ${refusals})
  endforeach()
  sb_write_layers_for_include_check()
  if(all_refusals)
    list(REMOVE_DUPLICATES all_refusals)
    list(JOIN all_refusals "\n  " text)
    message(FATAL_ERROR "layers: links that cmake/layers.cmake does not allow:\n  ${text}\n"
                        "Use the library through one that may, or change the table on purpose.")
  endif()
endfunction()

# <build>/layers.json: the rows, the object files of every target defined in a row's folder,
# and where Qt's module headers are. The include check reads it with Ninja's record of each
# object's headers, so the table stays the one place the boundaries are written.
function(sb_write_layers_for_include_check)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    return() # the check reads a single-configuration Ninja build's record
  endif()
  get_target_property(qt_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(qt_headers "")
  foreach(dir IN LISTS qt_includes)
    if(dir MATCHES "^(.*)/QtCore/?$")
      set(qt_headers "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(rows "")
  foreach(library IN LISTS SB_LAYER_LIBRARIES)
    set(folder ${SB_LAYER_${library}_FOLDER})
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    set(objects "")
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        list(APPEND objects "\"$<JOIN:$<TARGET_OBJECTS:${target}>,\"$<COMMA>\">\"")
      endif()
    endforeach()
    list(JOIN objects "," objects)
    set(uses "")
    foreach(used IN LISTS SB_LAYER_${library}_USES)
      list(APPEND uses "\"${used}\"")
    endforeach()
    list(JOIN uses ", " uses)
    set(qt "")
    foreach(module IN LISTS SB_LAYER_${library}_QT)
      list(APPEND qt "\"${module}\"")
    endforeach()
    list(JOIN qt ", " qt)
    string(CONCAT row "    {\"library\": \"${library}\", \"folder\": \"${folder}\", "
                      "\"uses\": [${uses}], \"qt\": [${qt}],\n     \"objects\": [${objects}]}")
    list(APPEND rows "${row}")
  endforeach()
  list(JOIN rows ",\n" rows)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/layers.json CONTENT
"{\"source\": \"${PROJECT_SOURCE_DIR}\", \"build\": \"${PROJECT_BINARY_DIR}\",
 \"ninja\": \"${CMAKE_MAKE_PROGRAM}\", \"qt_headers\": \"${qt_headers}\",
 \"rows\": [
${rows}
 ]}
")
endfunction()

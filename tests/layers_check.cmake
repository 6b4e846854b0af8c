# The table of which library may link which (cmake/layers.cmake) allows the edges the board
# has and refuses the forbidden ones. Run as: cmake -DSOURCE=<source folder> -P this
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/cmake/layers.cmake)
set(cases
  "sb_contest sb_record refused"
  "sb_contest sb_core allowed"
  "sb_web sb_udp refused"
  "sb_udp sb_web refused"
  "sb_udp sb_contest allowed"
  "sb_core sb_contest refused"
  "sb_board sb_operator refused"
  "sb_operator sb_app refused"
  "sb_app sb_record allowed"
  "sb_record $<LINK_ONLY:sb_export> refused"
  "sb_hallnet $<LINK_ONLY:sb_core> allowed"
  "sb_core Qt6::Gui refused"
  "sb_contest Qt6::Widgets refused"
  "sb_export Qt6::Gui allowed"
  "sb_board PkgConfig::QRENCODE allowed")
set(failures "")
foreach(row IN LISTS cases)
  string(REPLACE " " ";" row "${row}")
  list(GET row 0 library)
  list(GET row 1 item)
  list(GET row 2 expected)
  sb_layer_refusals(${library} "${item}" refusals)
  if(refusals AND expected STREQUAL "allowed")
    list(APPEND failures "${library} linking ${item} is refused: ${refusals}")
  elseif(NOT refusals AND expected STREQUAL "refused")
    list(APPEND failures "${library} linking ${item} is allowed")
  endif()
endforeach()

# A row may not name a library below it: that is how the graph stays without cycles.
set(cycle ${CMAKE_CURRENT_BINARY_DIR}/layers_cycle.cmake)
file(WRITE ${cycle} "cmake_minimum_required(VERSION 3.25)\n"
                    "include(${SOURCE}/cmake/layers.cmake)\n"
                    "sb_layer(sb_lower FOLDER lower USES sb_upper QT Core)\n"
                    "sb_layer(sb_upper FOLDER upper USES sb_lower QT Core)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -P ${cycle} RESULT_VARIABLE result ERROR_VARIABLE output)
file(REMOVE ${cycle})
if(result EQUAL 0 OR NOT output MATCHES "sb_lower uses sb_upper, which is not a row above it")
  list(APPEND failures "a table with a cycle is not refused: ${output}")
endif()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()

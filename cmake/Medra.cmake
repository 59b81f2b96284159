# A subsystem folder is two static libraries: its rules, which link no Qt Widgets (name_rules,
# linking RULES_DEPENDS), and its windows (name, linking the rules and DEPENDS). A folder of
# windows names its rules units in RULES, and a new window needs no list; a folder of rules
# names its few windows in WINDOWS instead, and a new rules unit needs no list.
function(medra_subsystem name)
  cmake_parse_arguments(ARG "" "" "RULES;WINDOWS;RULES_DEPENDS;DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(named "")
  foreach(unit ${ARG_RULES} ${ARG_WINDOWS})
    foreach(ext cpp h)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.${ext})
        list(APPEND named ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.${ext})
      endif()
    endforeach()
  endforeach()
  if(ARG_WINDOWS)
    set(rules ${sources})
    list(REMOVE_ITEM rules ${named})
    set(sources ${named})
  else()
    set(rules ${named})
  endif()
  if(rules)
    list(REMOVE_ITEM sources ${rules})
    add_library(${name}_rules STATIC ${rules})
    target_include_directories(${name}_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name}_rules PUBLIC ${ARG_RULES_DEPENDS})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  if(rules)
    target_link_libraries(${name} PUBLIC ${name}_rules)
  endif()
endfunction()

# Every tst_*.cpp of a test folder is one test program, run with a fixed locale, offscreen
# unless QT_QPA_PLATFORM chooses a display (TestLocale.cpp).
# Tests named in RULES check widget-free rules and link only RULES_DEPENDS; the others link
# the window fixtures and DEPENDS.
function(medra_tests)
  cmake_parse_arguments(ARG "" "" "RULES;RULES_DEPENDS;DEPENDS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(source ${tests})
    get_filename_component(test ${source} NAME_WE)
    add_executable(${test} ${source} ${PROJECT_SOURCE_DIR}/tests/support/TestLocale.cpp)
    if(test IN_LIST ARG_RULES)
      target_link_libraries(${test} PRIVATE medra_testdatabase ${ARG_RULES_DEPENDS})
    else()
      target_link_libraries(${test} PRIVATE medra_testsupport ${ARG_DEPENDS})
    endif()
    add_test(NAME ${test} COMMAND ${test})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "LANG=C.UTF-8;MEDRA_TEST_SOURCE=${CMAKE_CURRENT_SOURCE_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()

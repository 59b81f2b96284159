# A subsystem folder is two static libraries: its rules, the units named in RULES, which link
# no Qt Widgets (name_rules, linking RULES_DEPENDS), and its windows, every other unit of the
# folder (name, linking the rules and DEPENDS). A new window needs no list; a new rules unit
# is added to RULES.
function(medra_subsystem name)
  cmake_parse_arguments(ARG "" "" "RULES;RULES_DEPENDS;DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(rules "")
  foreach(unit ${ARG_RULES})
    foreach(ext cpp h)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.${ext})
        list(APPEND rules ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.${ext})
      endif()
    endforeach()
  endforeach()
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

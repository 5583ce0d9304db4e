# korvane_module(NAME folder [DEPENDS targets...])
# One static library per source folder, so a module builds and tests on its own.
# A folder without sources yet becomes an interface library.
function(korvane_module name)
  cmake_parse_arguments(M "" "" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.S)
  set(_target korvane_${name})
  if(_sources)
    add_library(${_target} STATIC ${_sources})
    target_include_directories(${_target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${_target} PUBLIC ${M_DEPENDS})
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${_target} INTERFACE ${M_DEPENDS})
  endif()
endfunction()

# korvane_test(folder LIBS targets... [LABELS labels...])
# All *.cpp of tests/<folder> form one GoogleTest executable test_<folder>.
function(korvane_test name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(test_${name} ${_sources})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
      KORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      KORVANE_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
      KORVANE_TEST_LOCALE_DIR="${CMAKE_BINARY_DIR}/tests/locale")
  if(TARGET korvane_test_locale)
    add_dependencies(test_${name} korvane_test_locale)
  endif()
  set(_labels "")
  if(T_LABELS)
    set(_labels LABELS ${T_LABELS})
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES TIMEOUT 120 ${_labels})
endfunction()

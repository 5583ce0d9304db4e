# What a fuzz target (fuzz/fuzz_<name>.cpp) is built from besides its own source: the libraries
# it links and the few sources of the UI layer it compiles in itself (they need nothing of the
# UI layer's GUI libraries). The libFuzzer build (fuzz/) and the seed replay that the tests build
# with the project's own compiler (tests/) both take it from here.
function(korvane_fuzz_target_inputs target name)
  target_link_libraries(${target} PRIVATE korvane_persist)
  if(name STREQUAL "fuzz_ameff")
    target_link_libraries(${target} PRIVATE korvane_exchange)  # the exchange-format reader
  elseif(name STREQUAL "fuzz_dmn_cells")
    target_link_libraries(${target} PRIVATE korvane_notations)  # the decision-table cell language
  elseif(name STREQUAL "fuzz_kv_store")
    # The settings store's text.
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/kv_store.cpp)
  elseif(name STREQUAL "fuzz_layout")
    # The canvas's layout passes, and the arithmetic of the canvas they use.
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/canvas/layout.cpp ${CMAKE_SOURCE_DIR}/src/canvas/view_math.cpp)
    target_link_libraries(${target} PRIVATE korvane_notations korvane_paint)
  endif()
endfunction()

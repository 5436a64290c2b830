# Fuzz targets of the file readers (libFuzzer, clang++ only), built with -DWG_FUZZ=ON on
# top of the sanitizer build; see tests/fuzz/README.md. The layer libraries are
# instrumented for coverage; each target replaces the library's fatal exit by an unwind
# (fuzzread.cpp).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "WG_FUZZ needs clang++ (libFuzzer)")
endif()
if(NOT WG_SANITIZE)
  message(FATAL_ERROR "WG_FUZZ needs WG_SANITIZE=ON")
endif()
foreach(lib IN LISTS WG_LAYER_TARGETS)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
endforeach()
set(WG_FUZZ_READERS bepfield quepfield mode modeset)
foreach(reader IN LISTS WG_FUZZ_READERS)
  list(FIND WG_FUZZ_READERS ${reader} code)
  add_executable(fuzz_${reader} ${CMAKE_CURRENT_LIST_DIR}/fuzzread.cpp)
  target_compile_definitions(fuzz_${reader} PRIVATE WG_FUZZ_READER=${code})
  target_compile_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${reader} PRIVATE waveguide)
endforeach()
add_executable(fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/fuzzseeds.cpp)
target_link_libraries(fuzz_seeds PRIVATE waveguide)

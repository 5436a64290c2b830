# The two guards of the layer order refuse an upward include:
# - the include check (checklayers.cmake) on a small tree with planted includes reports
#   exactly the upward ones;
# - the compiler, given the include folders of the slab layer as its library target gets
#   them, does not find a header of bep, while it finds those of slab's own layers;
# - the link-level check (symbols.sh) refuses an archive that calls up to a higher one.
#   cmake -DWG_SOURCE_DIR=<source> -DWG_CXX=<compiler> -DWG_AR=<ar> -DWG_NM=<nm>
#         -DWG_LAYER_INCLUDE=<slab's folder> -P refusal.cmake

cmake_minimum_required(VERSION 3.25)

set(errors)

# --- include check on the planted tree
execute_process(COMMAND ${CMAKE_COMMAND} -DWG_SOURCE_DIR=${WG_SOURCE_DIR}/tests/layers/planted
                        -DWG_LAYER_TABLE=${WG_SOURCE_DIR}/cmake/layers.cmake
                        -P ${WG_SOURCE_DIR}/tests/layers/checklayers.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")
if(rc EQUAL 0)
  list(APPEND errors "the include check passed a tree with upward includes")
endif()
foreach(expected IN ITEMS "slab/modeplot.cpp: #include \"bep/bepfld.h\""
                          "slab/modeplot.cpp: #include \"../quep/quepfld.h\""
                          "slab/modeplot.h: #  include <hcmt/cmt.h>"
                          "structure/segplot.cpp: #include \"matlab/matlvis.h\"")
  string(FIND "${log}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND errors "the include check did not report: ${expected}")
  endif()
endforeach()
foreach(allowed IN ITEMS "slab/modeplot.cpp: #include \"matlab/fieldplot.h\""
                         "slab/modeplot.cpp: #include \"slab/slamode.h\""
                         "slab/modeplot.cpp: #include <cmath>"
                         "structure/structplot.cpp")
  string(FIND "${log}" "${allowed}" at)
  if(NOT at EQUAL -1)
    list(APPEND errors "the include check reported an allowed include: ${allowed}")
  endif()
endforeach()

# --- the compiler with the include folders of the slab layer
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/layerprobe)
set(probe ${CMAKE_CURRENT_BINARY_DIR}/layerprobe)
file(WRITE ${probe}/down.cpp "#include \"slab/slamode.h\"\n#include \"matlab/fieldplot.h\"\n")
file(WRITE ${probe}/up.cpp "#include \"bep/bepfld.h\"\n")
foreach(kind IN ITEMS down up)
  execute_process(COMMAND ${WG_CXX} -std=c++17 -fsyntax-only -I${WG_LAYER_INCLUDE} ${probe}/${kind}.cpp
                  RESULT_VARIABLE rc_${kind} OUTPUT_VARIABLE out_${kind} ERROR_VARIABLE err_${kind})
endforeach()
if(NOT rc_down EQUAL 0)
  list(APPEND errors "slab's own layers do not compile with its include folders:\n${err_down}")
endif()
if(rc_up EQUAL 0)
  list(APPEND errors "a bep header compiles with the include folders of slab")
elseif(NOT err_up MATCHES "bep/bepfld\\.h")
  list(APPEND errors "the bep header failed for another reason than not being found:\n${err_up}")
endif()

# --- the link-level check on two small archives: "low" calls a function that only
# "high" defines, declared by hand without any include
set(lib ${probe}/lib)
file(MAKE_DIRECTORY ${lib})
file(WRITE ${probe}/low.cpp "void raise();\nvoid low() { raise(); }\n")
file(WRITE ${probe}/high.cpp "void low();\nvoid raise() {}\nvoid high() { low(); }\n")
foreach(kind IN ITEMS low high)
  file(REMOVE ${lib}/libwaveguide_${kind}.a)
  execute_process(COMMAND ${WG_CXX} -c ${probe}/${kind}.cpp -o ${probe}/${kind}.o RESULT_VARIABLE rc)
  execute_process(COMMAND ${WG_AR} rc ${lib}/libwaveguide_${kind}.a ${probe}/${kind}.o RESULT_VARIABLE rc_ar)
  if(NOT rc EQUAL 0 OR NOT rc_ar EQUAL 0)
    list(APPEND errors "the probe archive ${kind} could not be built")
  endif()
endforeach()
execute_process(COMMAND sh ${WG_SOURCE_DIR}/tests/layers/symbols.sh ${WG_NM} ${lib} low: high:low
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT out MATCHES "low uses raise\\(\\) of high")
  list(APPEND errors "the link-level check passed an upward call:\n${out}${err}")
endif()
if(out MATCHES "high uses")
  list(APPEND errors "the link-level check refused a downward call:\n${out}")
endif()

if(errors)
  list(JOIN errors "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "layer guards refuse the upward includes")

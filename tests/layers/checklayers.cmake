# Checks every include of the library sources against the layer table (cmake/layers.cmake):
# a source of layer L may include its own folder and the folders of L's layers only.
# Quoted and angle includes are both read; a path is taken relative to the including
# file first (as the compiler does), so "../bep/x.h" counts as bep.
#   cmake -DWG_SOURCE_DIR=<tree> [-DWG_LAYER_TABLE=<table>] -P checklayers.cmake
# Exits with an error that lists each offending line.

cmake_minimum_required(VERSION 3.25)

if(NOT WG_SOURCE_DIR)
  message(FATAL_ERROR "checklayers: WG_SOURCE_DIR not set")
endif()
if(NOT WG_LAYER_TABLE)
  set(WG_LAYER_TABLE ${WG_SOURCE_DIR}/cmake/layers.cmake)
endif()
include(${WG_LAYER_TABLE})

set(bad)
set(nfiles 0)
foreach(layer IN LISTS WG_LAYERS)
  file(GLOB sources RELATIVE ${WG_SOURCE_DIR} ${WG_SOURCE_DIR}/${layer}/*.h ${WG_SOURCE_DIR}/${layer}/*.cpp)
  foreach(src IN LISTS sources)
    math(EXPR nfiles "${nfiles} + 1")
    set(allowed ${layer} ${WG_LAYER_DEPS_${layer}})
    if(src IN_LIST WG_LAYER_UPWARD)
      list(APPEND allowed ${WG_LAYER_UPWARD_${src}})
    endif()
    file(STRINGS ${WG_SOURCE_DIR}/${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" inc "${line}")
      # The folder the include lands in: relative to the including file for a path that
      # starts with ./ or ../ or names a file there, else relative to the tree root.
      get_filename_component(here ${WG_SOURCE_DIR}/${src} DIRECTORY)
      if(inc MATCHES "^\\.\\.?/" OR EXISTS ${here}/${inc})
        get_filename_component(target ${here}/${inc} ABSOLUTE)
      else()
        get_filename_component(target ${WG_SOURCE_DIR}/${inc} ABSOLUTE)
      endif()
      file(RELATIVE_PATH rel ${WG_SOURCE_DIR} ${target})
      string(REGEX MATCH "^[^/]+" folder "${rel}")
      # System and third-party headers lie outside the tree (or in no layer folder
      # when they do not exist here at all).
      if(NOT EXISTS ${target} AND NOT folder IN_LIST WG_LAYERS)
        continue()
      endif()
      if(NOT rel MATCHES "/")
        set(folder "")
      endif()
      if(rel MATCHES "^\\.\\./")
        continue()
      endif()
      if(NOT folder IN_LIST allowed)
        list(JOIN allowed ", " may)
        list(APPEND bad "${src}: ${line}   (${layer} may include ${may})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(nfiles EQUAL 0)
  message(FATAL_ERROR "checklayers: no sources under ${WG_SOURCE_DIR}")
endif()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "checklayers: includes against the layer order:\n  ${text}")
endif()
message(STATUS "checklayers: ${nfiles} sources keep to the layer order")

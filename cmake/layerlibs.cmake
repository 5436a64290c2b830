# One static library per subsystem layer (cmake/layers.cmake), named waveguide_<layer>,
# linking the libraries of its layers. A layer's sources see only the folders of its own
# layers: each library gets its own include folder in the build tree that holds links to
# those source folders alone, so that an include of a higher layer is not found and the
# build stops there. The folders of the whole tree reach users through the one target
# `waveguide`, which links every layer. Included from the top list file of the tree.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

set(WG_LAYER_TARGETS)
foreach(layer IN LISTS WG_LAYERS)
  file(GLOB layer_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  # A file that reaches up is built with the layer it reaches (the highest of its list).
  foreach(up IN LISTS WG_LAYER_UPWARD)
    list(REMOVE_ITEM layer_sources ${CMAKE_CURRENT_SOURCE_DIR}/${up})
    list(GET WG_LAYER_UPWARD_${up} -1 up_layer)
    if(up_layer STREQUAL layer)
      list(APPEND layer_sources ${CMAKE_CURRENT_SOURCE_DIR}/${up})
    endif()
  endforeach()
  add_library(waveguide_${layer} STATIC ${layer_sources})
  set(layer_include ${CMAKE_CURRENT_BINARY_DIR}/layers/${layer})
  file(REMOVE_RECURSE ${layer_include})
  file(MAKE_DIRECTORY ${layer_include})
  foreach(seen IN ITEMS ${layer} ${WG_LAYER_DEPS_${layer}})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${seen} ${layer_include}/${seen} SYMBOLIC)
  endforeach()
  target_include_directories(waveguide_${layer} PRIVATE $<BUILD_INTERFACE:${layer_include}>)
  foreach(dep IN LISTS WG_LAYER_DEPS_${layer})
    target_link_libraries(waveguide_${layer} PUBLIC waveguide_${dep})
  endforeach()
  set_target_properties(waveguide_${layer} PROPERTIES EXPORT_NAME ${layer})
  add_library(waveguide::${layer} ALIAS waveguide_${layer})
  list(APPEND WG_LAYER_TARGETS waveguide_${layer})
endforeach()
target_link_libraries(waveguide_numerics PUBLIC Eigen3::Eigen Threads::Threads)

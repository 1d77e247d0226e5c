# Layers that point one way: demo -> plot -> kit -> screen, demo -> dsp.
#
# Each layer's target exports one include folder of its own, in the build tree, holding
# links to that layer's headers only, at the paths the sources include them by
# ("screen/framebuffer.hpp", "plot/kit/kit.hpp"); no target exports the project root. A
# layer's sources see their own headers and those of the targets they link to, so a layer
# links only its neighbour (PRIVATE where its own headers need nothing of it): an include
# past the neighbour does not compile (nor does configuring succeed with an include through
# "../").
#
# qv_layer_headers(<target> <folder> [RECURSE]): <target> exports the .hpp files of
# <folder> (relative to the project root), and of its subfolders with RECURSE.
function(qv_layer_headers target folder)
  cmake_parse_arguments(L "RECURSE" "" "" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  if(L_RECURSE)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${folder}/*.hpp)
  else()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${folder}/*.hpp)
  endif()
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS headers)
    get_filename_component(dir ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  # An include by a path that climbs out of its folder would go round the include folders.
  file(GLOB_RECURSE sources ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.hpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
    if(climbing)
      message(FATAL_ERROR "${source}: include by a path through \"..\": ${climbing}")
    endif()
  endforeach()
endfunction()

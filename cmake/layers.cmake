# The module's folders as layers: each folder is one static library, qunguan_<folder>, which
# links only the libraries of the folders below it.
#
# A library's include root holds one entry, a link to its own folder (build/include/<folder>/
# <folder>); the roots of the libraries it links come with them. So a source of a folder finds the
# headers of its own folder and of the folders below it, and no others: an include that runs
# upward fails to compile, and a call that does fails to link (each folder's tests link that
# folder's library alone).
#
#   qunguan_layer(FOLDER [PUBLIC folder...] [PRIVATE folder...] SOURCES file...)
#
# PUBLIC: folders the folder's headers include; PRIVATE: folders only its sources include.
function(qunguan_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE;SOURCES")
  set(target qunguan_${folder})
  add_library(${target} STATIC ${arg_SOURCES})
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  # Two configure runs of one build folder at once (two fuzz.sh runs) race to make the link: the
  # one that finds it made by the other accepts it when it points at the same folder.
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} RESULT linked SYMBOLIC)
  if(NOT linked EQUAL 0)
    file(READ_SYMLINK ${root}/${folder} target_folder)
    if(NOT target_folder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      message(FATAL_ERROR "cannot link ${root}/${folder} to ${CMAKE_CURRENT_SOURCE_DIR}: ${linked}")
    endif()
  endif()
  target_include_directories(${target} PUBLIC ${root})
  set(uses)
  foreach(used ${arg_PUBLIC})
    target_link_libraries(${target} PUBLIC qunguan_${used})
    list(APPEND uses qunguan_${used})
  endforeach()
  foreach(used ${arg_PRIVATE})
    target_link_libraries(${target} PRIVATE qunguan_${used})
    list(APPEND uses qunguan_${used})
  endforeach()
  # Everything the folder may use, for the folder's tests.
  set_target_properties(${target} PROPERTIES
    QUNGUAN_USES "${uses}"
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# module_definition(OUT DEF_FILE): the module-definition file to link with. The 32-bit files
# name the stdcall functions by their decorated names (export_info@0); a 64-bit program has one
# calling convention and no decoration, so there a copy without the "@N" suffixes is written into
# the build folder. Byte for byte otherwise: the export names are GBK bytes.
function(module_definition out def_file)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(${out} ${def_file} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${def_file} NAME)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/undecorated/${name})
  file(READ ${def_file} text)
  string(REGEX REPLACE "=([A-Za-z_][A-Za-z0-9_]*)@[0-9]+" "=\\1" text "${text}")
  file(WRITE ${copy}.new "${text}")
  file(COPY_FILE ${copy}.new ${copy} ONLY_IF_DIFFERENT)
  file(REMOVE ${copy}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def_file})
  set(${out} ${copy} PARENT_SCOPE)
endfunction()

# Writes OUTPUT, a C++ source defining hostsim::<function>() for each pair FUNCTION FILE in
# FILES, returning the file's bytes. Run at configure time; the files are configure
# dependencies, so an edit reconfigures.
function(qunguan_embed_files output)
  set(source "// Generated from the files under examples/ by tool/embed_files.cmake.\n")
  string(APPEND source "#include <string_view>\n\nnamespace hostsim {\n")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args function file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # Every byte as a hex escape, so that no character set conversion touches it.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    string(APPEND source "std::string_view ${function}() {\n  return std::string_view(\"${escaped}\", ${size});\n}\n")
  endwhile()
  string(APPEND source "\n}  // namespace hostsim\n")
  file(CONFIGURE OUTPUT ${output} CONTENT "${source}" @ONLY)
endfunction()

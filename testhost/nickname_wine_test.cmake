# The nickname export under Wine: a 32-bit test program of its own, built next to qunguan.dll so
# that LoadLibraryA finds the DLL there, run through the nickname stand-in server (on the Linux
# side), which passes its address in QUNGUAN_NICKNAME_HOST.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_executable(nickname_wine_test ${CMAKE_CURRENT_LIST_DIR}/nickname_wine_test.cc)
target_include_directories(nickname_wine_test PRIVATE ${PROJECT_SOURCE_DIR})
# Static, so that Wine needs no mingw runtime DLLs.
target_link_options(nickname_wine_test PRIVATE -static)
set_target_properties(nickname_wine_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:qunguan>)
add_dependencies(nickname_wine_test qunguan)
add_test(NAME nickname_wine_test
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/nickname_server.py --
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:nickname_wine_test>
  WORKING_DIRECTORY $<TARGET_FILE_DIR:qunguan>)
add_test(NAME nickname_wine_unload_test
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/nickname_server.py --
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:nickname_wine_test> unload
  WORKING_DIRECTORY $<TARGET_FILE_DIR:qunguan>)

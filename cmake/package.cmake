# The release package for Windows operators, made with CPack:
#   cpack --config build/win32/CPackConfig.cmake -B build/win32/package   (scripts/package.sh)
# gives build/win32/package/qunguan-<version>-win32.zip with qunguan.dll, qunguan-host.exe, the
# example 群管.ini in GBK and the guide in Chinese.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(package_files ${PROJECT_BINARY_DIR}/package-files)
set(example_ini ${package_files}/群管.ini)
set(guide ${package_files}/使用指南.txt)
add_custom_command(OUTPUT ${example_ini} ${guide}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_files}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/windows_text.py gbk
          ${PROJECT_SOURCE_DIR}/examples/群管.ini ${example_ini}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/windows_text.py utf8-bom
          ${PROJECT_SOURCE_DIR}/docs/使用指南.md ${guide}
  DEPENDS ${PROJECT_SOURCE_DIR}/examples/群管.ini ${PROJECT_SOURCE_DIR}/docs/使用指南.md
          ${PROJECT_SOURCE_DIR}/scripts/windows_text.py
  VERBATIM)
add_custom_target(package_files ALL DEPENDS ${example_ini} ${guide})

install(FILES $<TARGET_FILE:qunguan> $<TARGET_FILE:qunguan-host> ${example_ini} ${guide}
  DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME qunguan)
set(CPACK_PACKAGE_VENDOR qunguan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME qunguan-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# The package holds exactly the listed files, the example in GBK.
add_test(NAME release_package
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_package.py
          ${PROJECT_BINARY_DIR} qunguan-${PROJECT_VERSION}-win32)
set_tests_properties(release_package PROPERTIES CROSSCOMPILING_EMULATOR "")
set_tests_properties(release_package PROPERTIES FIXTURES_SETUP release_zip)

# The DLL from inside the zip, loaded and called by the 32-bit test host under Wine.
add_test(NAME wine_release_package_dll
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/packaged_dll_test.py
          ${PROJECT_BINARY_DIR})
set_tests_properties(wine_release_package_dll PROPERTIES CROSSCOMPILING_EMULATOR ""
  FIXTURES_REQUIRED release_zip)

# Helpers shared by every folder of the project.

# The warnings, definitions, include paths and libraries that every target of the program shares.
add_library(procyra_flags INTERFACE)
target_compile_options(procyra_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)
# A build without warnings stays so: CI turns every new warning into an error.
if(PROCYRA_WERROR)
  target_compile_options(procyra_flags INTERFACE -Werror)
endif()
target_compile_definitions(procyra_flags INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
# The checkout's own path lives in one generated header, not on every command line, so that
# ccache can share objects between checkouts.
configure_file(${PROJECT_SOURCE_DIR}/cmake/ProcyraPaths.h.in ${PROJECT_BINARY_DIR}/generated/ProcyraPaths.h @ONLY)
target_include_directories(procyra_flags INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(procyra_flags INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network Qt6::Svg pugixml::pugixml)
if(PROCYRA_SANITIZE)
  # clang's undefined-behaviour checks include float-to-integer overflow, which GCC's lack;
  # scripts/sanitize builds with clang. Every finding stops the test that made it.
  set(PROCYRA_SANITIZERS address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(PROCYRA_SANITIZERS address,undefined,float-cast-overflow,signed-integer-overflow)
  endif()
  target_compile_options(procyra_flags INTERFACE -fsanitize=${PROCYRA_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(procyra_flags INTERFACE -fsanitize=${PROCYRA_SANITIZERS})
endif()

set(PROCYRA_PCH_HEADERS
  <QString> <QStringList> <QList> <QHash> <QMap> <QObject> <QVariant>
  <QWidget> <QDialog> <functional> <memory> <optional> <vector> <pugixml.hpp>)

set(PROCYRA_FOLDER_LIBS "" CACHE INTERNAL "")

# procyra_add_folder(<name> <sources...>): the object library of one src/ folder.
function(procyra_add_folder name)
  add_library(procyra_${name} OBJECT ${ARGN})
  target_link_libraries(procyra_${name} PUBLIC procyra_flags)
  if(name STREQUAL "base")
    target_precompile_headers(procyra_${name} PRIVATE ${PROCYRA_PCH_HEADERS})
  else()
    target_precompile_headers(procyra_${name} REUSE_FROM procyra_base)
  endif()
  set(PROCYRA_FOLDER_LIBS ${PROCYRA_FOLDER_LIBS} procyra_${name} CACHE INTERNAL "")
endfunction()

# procyra_add_tests(<name> <sources...>): one test executable per tests/ folder.
function(procyra_add_tests name)
  add_executable(test_${name} ${ARGN})
  target_link_libraries(test_${name} PRIVATE procyra_lib procyra_test_support GTest::gtest Qt6::Test)
  # Qt's test module defines a per-folder macro, so each test executable has its own header.
  target_precompile_headers(test_${name} PRIVATE ${PROCYRA_PCH_HEADERS} <gtest/gtest.h>)
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PROCYRA_TESTING=1"
    TIMEOUT 600)
endfunction()

# Warning flags for the targets of this project (not for third-party code).
function(ostrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(OSTREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Stops the configuration when a function below is called without NAME or
# SOURCES, or with an argument it does not know.
macro(ostrel_check_arguments function prefix)
  if(${prefix}_UNPARSED_ARGUMENTS OR NOT ${prefix}_NAME OR NOT ${prefix}_SOURCES)
    message(FATAL_ERROR "${function}(NAME name SOURCES ...) needs NAME and SOURCES; "
                        "not understood: '${${prefix}_UNPARSED_ARGUMENTS}'")
  endif()
endmacro()

# A static library of this project, built the same way as every other:
#   ostrel_add_library(NAME name SOURCES a.cpp a.h ...
#                      [DEPENDS lib ...]           what its headers need (public)
#                      [PRIVATE_DEPENDS lib ...]   what only its sources need
#                      [PUBLIC_INCLUDE_DIR dir]    see below
#                      [NO_AUTOGEN])               no moc, uic or rcc (no Qt objects)
# Its users include its headers by their path from the project root
# ("common/xmlfile.h", "acquisition/plots/pendingpoints.h"), which is the
# library's public include folder. A platform library names instead the
# folder that holds nothing but its public header (PUBLIC_INCLUDE_DIR, laid
# out as <dir>/<library>/<header>.h): its private headers then stay out of
# its users' reach, and its own sources include them from their folder.
function(ostrel_add_library)
  cmake_parse_arguments(L "NO_AUTOGEN" "NAME;PUBLIC_INCLUDE_DIR" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  ostrel_check_arguments(ostrel_add_library L)
  add_library(${L_NAME} STATIC ${L_SOURCES})
  if(L_PUBLIC_INCLUDE_DIR)
    target_include_directories(${L_NAME} PUBLIC ${L_PUBLIC_INCLUDE_DIR})
  else()
    target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPENDS} PRIVATE ${L_PRIVATE_DEPENDS})
  if(L_NO_AUTOGEN)
    set_target_properties(${L_NAME} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  else()
    set_target_properties(${L_NAME} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  endif()
  ostrel_warnings(${L_NAME})
endfunction()

# A program of this project, built into its folder of the build tree.
#   ostrel_add_program(NAME name SOURCES main.cpp DEPENDS lib ...)
function(ostrel_add_program)
  cmake_parse_arguments(P "" "NAME" "SOURCES;DEPENDS" ${ARGN})
  ostrel_check_arguments(ostrel_add_program P)
  add_executable(${P_NAME} ${P_SOURCES})
  target_link_libraries(${P_NAME} PRIVATE ${P_DEPENDS})
  set_target_properties(${P_NAME} PROPERTIES OUTPUT_NAME ${P_NAME} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  ostrel_warnings(${P_NAME})
endfunction()

# The locale of the suite's second run: Arabic, whose own digits and
# separators show any number or date that follows the locale where it must
# not (tests/support/testenvironment.h).
set(OSTREL_TEST_SECOND_LOCALE ar_EG CACHE STRING "Locale of the test run labelled \"locale\"")

# A test executable: GoogleTest with the project's test main (offscreen Qt,
# isolated home folder and settings store per test), registered with CTest
# twice: under the C locale, and as <name>_locale (label "locale") under
# OSTREL_TEST_SECOND_LOCALE.
#   ostrel_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(ostrel_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  ostrel_check_arguments(ostrel_add_test T)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ostrel_test_support ${T_LIBS})
  ostrel_warnings(${T_NAME})
  set(environment "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
  add_test(NAME ${T_NAME}_locale COMMAND ${T_NAME})
  set_tests_properties(${T_NAME}_locale PROPERTIES
    ENVIRONMENT "${environment};OSTREL_TEST_LOCALE=${OSTREL_TEST_SECOND_LOCALE}" LABELS locale TIMEOUT 600)
endfunction()

# A benchmark program under bench/: prints its figures, is not a test. Its
# own helpers are included from the project root ("bench/benchfigures.h").
function(ostrel_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  ostrel_check_arguments(ostrel_add_bench B)
  add_executable(${B_NAME} ${B_SOURCES})
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
  ostrel_warnings(${B_NAME})
endfunction()

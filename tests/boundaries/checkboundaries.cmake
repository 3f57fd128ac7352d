# Checks the library boundaries (run by CTest as a CMake script):
# - a program library's include folders (its own and those it gets from what
#   it links) are the project root, folders outside the source tree (Qt,
#   Eigen) and the platform libraries' public folders, which hold nothing but
#   "kovlink/kovlink.h" and "trazor/ctrazor.h": the simulator's control
#   interface and the platform libraries' private headers are out of reach;
# - the test support does reach "kovlink/kovlink_control.h", so the check
#   looks at the folders the build really uses;
# - the programs' sources include by library folder, only from the folders
#   their library may use, and never a platform library's private header by
#   its path in the tree ("platform/...") or a test's or benchmark's header;
# - the fitting library links nothing but Eigen, the ROI arithmetic nothing
#   but the fitting library and Qt Core, and the plot library links the ROI
#   arithmetic.
# Folders of the build tree (the generated moc and uic headers) are the
# build's own.
#   cmake -DINCLUDE_DIRS_FILE=<generated list> -DSOURCE_DIR=<project root>
#         -DBINARY_DIR=<build tree> -P checkboundaries.cmake
cmake_minimum_required(VERSION 3.16)
include(${INCLUDE_DIRS_FILE})
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" REALPATH)
get_filename_component(BINARY_DIR "${BINARY_DIR}" REALPATH)
set(problems "")

set(public_platform_headers kovlink/kovlink.h trazor/ctrazor.h)
foreach(target IN LISTS program_targets)
  foreach(dir IN LISTS include_dirs_${target})
    get_filename_component(dir "${dir}" REALPATH)
    string(FIND "${dir}/" "${BINARY_DIR}/" in_build)
    if(dir STREQUAL SOURCE_DIR OR in_build EQUAL 0)
      continue()
    endif()
    string(FIND "${dir}/" "${SOURCE_DIR}/platform/" in_platform)
    string(FIND "${dir}/" "${SOURCE_DIR}/" in_tree)
    if(in_platform EQUAL 0)
      file(GLOB_RECURSE reachable RELATIVE "${dir}" "${dir}/*.h")
      foreach(file IN LISTS reachable)
        if(NOT file IN_LIST public_platform_headers)
          list(APPEND problems "${target} reaches \"${file}\" in ${dir}")
        endif()
      endforeach()
    elseif(in_tree EQUAL 0)
      list(APPEND problems "${target} has the include folder ${dir} (only the project root is one)")
    elseif(EXISTS "${dir}/kovlink/kovlink_control.h" OR EXISTS "${dir}/kovlink_control.h")
      list(APPEND problems "${target} reaches a kovlink_control.h in ${dir}")
    endif()
  endforeach()
endforeach()

set(control_reached FALSE)
foreach(dir IN LISTS include_dirs_ostrel_test_support)
  if(EXISTS "${dir}/kovlink/kovlink_control.h")
    set(control_reached TRUE)
  endif()
endforeach()
if(NOT control_reached)
  list(APPEND problems "the test support does not reach kovlink/kovlink_control.h: the include folders were not read")
endif()

# The folders of the programs' sources and what their includes may name:
# the most specific folder of a source decides.
set(folders analysis/fitting analysis/roi common acquisition analysis)
set(allowed_analysis/fitting "analysis/fitting/")
set(allowed_analysis/roi "analysis/roi/;analysis/fitting/")
set(allowed_common "common/;kovlink/kovlink.h;trazor/ctrazor.h")
set(allowed_acquisition "acquisition/;common/;kovlink/kovlink.h;trazor/ctrazor.h")
set(allowed_analysis "analysis/;common/;kovlink/kovlink.h;trazor/ctrazor.h")
set(scanned 0)
foreach(top IN ITEMS common acquisition analysis)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${top}/*.cpp" "${SOURCE_DIR}/${top}/*.h")
  foreach(source IN LISTS sources)
    foreach(candidate IN LISTS folders)
      string(FIND "${source}" "${candidate}/" at)
      if(at EQUAL 0)
        set(folder ${candidate})
        break()
      endif()
    endforeach()
    math(EXPR scanned "${scanned} + 1")
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" name "${line}")
      if(name MATCHES "^ui_[a-z0-9_]+\\.h$")
        continue()
      endif()
      set(ok FALSE)
      foreach(prefix IN LISTS allowed_${folder})
        string(FIND "${name}" "${prefix}" at)
        if(at EQUAL 0 AND (prefix MATCHES "/$" OR name STREQUAL prefix))
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        list(APPEND problems "${source} includes \"${name}\"")
      endif()
    endforeach()
  endforeach()
endforeach()
if(scanned LESS 100)
  list(APPEND problems "only ${scanned} sources of the programs found under ${SOURCE_DIR}")
endif()

# What the libraries of the numbers link: each only what is named here.
set(allowed_links_ostrel_fitting Eigen3::Eigen)
set(allowed_links_ostrel_analysis_roi ostrel_fitting Qt5::Core)
foreach(target IN ITEMS ostrel_fitting ostrel_analysis_roi)
  if(NOT DEFINED link_libraries_${target})
    list(APPEND problems "the links of ${target} were not read")
  endif()
  foreach(library IN LISTS link_libraries_${target})
    if(NOT library IN_LIST allowed_links_${target})
      list(APPEND problems "${target} links ${library}")
    endif()
  endforeach()
endforeach()
if(NOT "ostrel_analysis_roi" IN_LIST link_libraries_ostrel_analysis_plot)
  list(APPEND problems "ostrel_analysis_plot does not link ostrel_analysis_roi")
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Library boundaries broken:\n  ${text}")
endif()
message(STATUS "Library boundaries hold (${scanned} sources of the programs scanned)")

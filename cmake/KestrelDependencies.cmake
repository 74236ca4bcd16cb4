# Finds everything the build needs and, when something is missing, stops with the name of
# the Debian package that provides it (scripts/setup.sh installs them all).

function(kestrel_missing what package)
  message(FATAL_ERROR "${what} was not found: install the Debian package ${package} "
                      "(bash scripts/setup.sh installs every package the build needs).")
endfunction()

# find_package that names the Debian package on failure.
macro(kestrel_find_package name package)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    kestrel_missing("CMake package ${name}" "${package}")
  endif()
endmacro()

# A header directory found on the compiler's search paths, cached in `var`.
function(kestrel_find_header var header package)
  find_path(${var} ${header})
  if(NOT ${var})
    kestrel_missing("Header ${header}" "${package}")
  endif()
endfunction()

# The TrueType file of a font family, found with fontconfig unless `var` names one.
function(kestrel_find_font var family package)
  if(NOT ${var})
    find_program(KESTREL_FC_LIST fc-list)
    if(NOT KESTREL_FC_LIST)
      kestrel_missing("fc-list, which finds the fonts," fontconfig)
    endif()
    execute_process(COMMAND ${KESTREL_FC_LIST} -f "%{file}\n" "${family}:style=Regular"
                    OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" files "${files}")
    list(FILTER files INCLUDE REGEX "\\.ttf$")
    if(NOT files)
      kestrel_missing("The TrueType font ${family}" "${package}")
    endif()
    list(SORT files)
    list(GET files 0 file)
    set(${var} "${file}" CACHE FILEPATH "TrueType file of ${family}")
  endif()
  if(NOT EXISTS "${${var}}")
    message(FATAL_ERROR "${var} names ${${var}}, which does not exist.")
  endif()
endfunction()

# A module the build's Python tools import.
function(kestrel_require_python_module module package)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import ${module}" RESULT_VARIABLE failed
                  OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    kestrel_missing("Python module ${module} (for ${Python3_EXECUTABLE})" "${package}")
  endif()
endfunction()

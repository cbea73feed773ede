# qv_add_plugin_module(TARGET target NAME name SUFFIX suffix DIRECTORY folder SOURCES source...)
#
# The shared object of a plug-in for a host to load: <name><suffix> in `folder`. Symbols are
# hidden by default (the project's visibility preset) and those of the static libraries it
# links stay inside, so the entry points it marks for export are all it exports; an
# undefined symbol fails the link rather than the host's load.
function(qv_add_plugin_module)
  cmake_parse_arguments(ARG "" "TARGET;NAME;SUFFIX;DIRECTORY" "SOURCES" ${ARGN})
  add_library(${ARG_TARGET} MODULE ${ARG_SOURCES})
  target_link_options(${ARG_TARGET} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
  # GNU unique symbols (from inline statics of the standard library) would pin the plug-in
  # in memory: a host could never unload it.
  target_compile_options(${ARG_TARGET} PRIVATE -fno-gnu-unique)
  set_target_properties(${ARG_TARGET} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${ARG_NAME}"
    SUFFIX "${ARG_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY "${ARG_DIRECTORY}")
endfunction()

# qv_add_ofx_bundle(TARGET target NAME name SOURCES source... [LIBS library...])
#
# Builds an OpenFX plug-in as the shared object <name>.ofx inside the bundle folder
# <name>.ofx.bundle/Contents/Linux-x86-64/ of the current binary directory, the layout every
# OpenFX host on 64-bit Linux scans. The plug-in links the OpenFX support layer and its two
# entry points (OfxGetNumberOfPlugins, OfxGetPlugin) and must define OFX::Plugin::getPluginIDs.
# Symbols are hidden by default (the project's visibility preset) and those of the static
# libraries it links stay inside, so the entry points are all it exports; an undefined
# symbol fails the link rather than the host's load.
function(qv_add_ofx_bundle)
  cmake_parse_arguments(ARG "" "TARGET;NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "qv_add_ofx_bundle: TARGET, NAME and SOURCES are required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_add_ofx_bundle: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  add_library(${ARG_TARGET} MODULE ${ARG_SOURCES})
  # The entry points come as an object library: linked directly, its objects are always kept.
  target_link_libraries(${ARG_TARGET} PRIVATE qv_ofx_entry qv_ofx ${ARG_LIBS})
  target_link_options(${ARG_TARGET} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
  # GNU unique symbols (from inline statics of the standard library) would pin the plug-in
  # in memory: a host could never unload it.
  target_compile_options(${ARG_TARGET} PRIVATE -fno-gnu-unique)
  set_target_properties(${ARG_TARGET} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${ARG_NAME}"
    SUFFIX ".ofx"
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.ofx.bundle/Contents/Linux-x86-64")
endfunction()

# qv_add_ofx_bundle(TARGET target NAME name SOURCES source... [LIBS library...])
#
# Builds an OpenFX plug-in as the shared object <name>.ofx inside the bundle folder
# <name>.ofx.bundle/Contents/Linux-x86-64/ of the current binary directory, the layout every
# OpenFX host on 64-bit Linux scans. The plug-in links the OpenFX support layer and its two
# entry points (OfxGetNumberOfPlugins, OfxGetPlugin) and must define OFX::Plugin::getPluginIDs.
# Only the entry points are exported (QvPluginModule.cmake).
function(qv_add_ofx_bundle)
  cmake_parse_arguments(ARG "" "TARGET;NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "qv_add_ofx_bundle: TARGET, NAME and SOURCES are required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_add_ofx_bundle: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  qv_add_plugin_module(TARGET ${ARG_TARGET} NAME ${ARG_NAME} SUFFIX ".ofx" SOURCES ${ARG_SOURCES}
    DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.ofx.bundle/Contents/Linux-x86-64")
  # The entry points come as an object library: linked directly, its objects are always kept.
  target_link_libraries(${ARG_TARGET} PRIVATE qv_ofx_entry qv_ofx ${ARG_LIBS})
endfunction()

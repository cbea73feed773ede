# qv_add_aex_plugin(TARGET target NAME name EFFECT constant PTX kernels SOURCES source...
#                   [LIBS library...] [RESOURCES type id file ...])
#
# Builds an After Effects plug-in as the shared object <name>.aex in the current binary
# directory. Its sources are the build's composition root, which exports the three entry
# points with QV_AEX_ENTRY_POINTS (host/aex/entry_points.h) for a build whose registration
# values are EFFECT (a constant of host/aex/effect_info.h, such as qv::kNoiseAexEffect).
# From the same constant a small program writes the build's PiPL resource file, embedded
# as "PIPL" 16000 together with the PTX module that qv_cuda_ptx made under PTX (when the
# build makes one) and RESOURCES, so the registration and the resource cannot drift apart.
# Only the entry points are exported (QvPluginModule.cmake).
function(qv_add_aex_plugin)
  cmake_parse_arguments(ARG "" "TARGET;NAME;EFFECT;PTX" "SOURCES;LIBS;RESOURCES" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_NAME OR NOT ARG_EFFECT OR NOT ARG_PTX OR NOT ARG_SOURCES)
    message(FATAL_ERROR "qv_add_aex_plugin: TARGET, NAME, EFFECT, PTX and SOURCES are required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_add_aex_plugin: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  qv_add_plugin_module(TARGET ${ARG_TARGET} NAME ${ARG_NAME} SUFFIX ".aex" SOURCES ${ARG_SOURCES}
    DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  target_link_libraries(${ARG_TARGET} PRIVATE qv_host_aex ${ARG_LIBS})
  # Hidden visibility leaves the standard library's type information exported where a
  # build instruments it (the sanitizer presets): the version script keeps the three entry
  # points alone in every build.
  set(exports "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.aex.exports")
  file(WRITE "${exports}" "{ global: EffectMain; PluginDataEntryFunction2; xGPUFilterEntry; local: *; };\n")
  target_link_options(${ARG_TARGET} PRIVATE "-Wl,--version-script=${exports}")
  set_property(TARGET ${ARG_TARGET} APPEND PROPERTY LINK_DEPENDS "${exports}")
  # The build's PTX module ("DIALOGEXT" 136), when the build makes one.
  qv_ptx_resources(NAME ${ARG_PTX} TARGET ${ARG_TARGET} RESOURCES_VAR ptx)

  set(writer ${ARG_TARGET}_pipl_writer)
  add_executable(${writer} ${PROJECT_SOURCE_DIR}/src/host/aex/pipl_writer.cpp)
  target_compile_definitions(${writer} PRIVATE QV_AEX_EFFECT=${ARG_EFFECT})
  target_link_libraries(${writer} PRIVATE qv_aex_pipl)
  set(pipl "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.pipl")
  add_custom_command(OUTPUT "${pipl}"
    COMMAND ${writer} "${pipl}"
    DEPENDS ${writer}
    COMMENT "Writing the PiPL resource of ${ARG_NAME}.aex"
    VERBATIM)
  add_custom_target(${ARG_TARGET}_pipl DEPENDS "${pipl}")
  add_dependencies(${ARG_TARGET} ${ARG_TARGET}_pipl)
  qv_embed_resources(TARGET ${ARG_TARGET} RESOURCES PIPL 16000 "${pipl}" ${ptx} ${ARG_RESOURCES})
endfunction()

# qv_add_aex_plugin(TARGET target NAME name EFFECT constant SOURCES source... [LIBS library...]
#                   [RESOURCES type id file ...])
#
# Builds an After Effects plug-in as the shared object <name>.aex in the current binary
# directory. Its sources are the build's composition root, which exports the three entry
# points with QV_AEX_ENTRY_POINTS (host/aex/entry_points.h) for a build whose registration
# values are EFFECT (a constant of host/aex/effect_info.h, such as qv::kNoiseAexEffect).
# From the same constant a small program writes the build's PiPL resource file, embedded
# as "PIPL" 16000 together with RESOURCES, so the registration and the resource cannot
# drift apart. Symbols are hidden by default (the project's
# visibility preset) and those of the static libraries it links stay inside, so the entry
# points are all it exports; an undefined symbol fails the link rather than the host's load.
function(qv_add_aex_plugin)
  cmake_parse_arguments(ARG "" "TARGET;NAME;EFFECT" "SOURCES;LIBS;RESOURCES" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_NAME OR NOT ARG_EFFECT OR NOT ARG_SOURCES)
    message(FATAL_ERROR "qv_add_aex_plugin: TARGET, NAME, EFFECT and SOURCES are required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_add_aex_plugin: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  add_library(${ARG_TARGET} MODULE ${ARG_SOURCES})
  target_link_libraries(${ARG_TARGET} PRIVATE qv_host_aex ${ARG_LIBS})
  target_link_options(${ARG_TARGET} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
  # GNU unique symbols (from inline statics of the standard library) would pin the plug-in
  # in memory: a host could never unload it.
  target_compile_options(${ARG_TARGET} PRIVATE -fno-gnu-unique)
  set_target_properties(${ARG_TARGET} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${ARG_NAME}"
    SUFFIX ".aex"
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")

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
  qv_embed_resources(TARGET ${ARG_TARGET} RESOURCES PIPL 16000 "${pipl}" ${ARG_RESOURCES})
endfunction()

# qv_installer_payload(TARGET target DIRECTORY folder FILES name=file ... [DEPENDS target ...])
#
# Makes the installer's payload at build time: the ZIP archive <folder>/ks_plugins.zip of
# the files given (each stored under its name inside the archive, such as
# "ks_plugins/Velourn5.aex") and beside it the table of its files, ks_plugins.table, with
# each file's size and hash, written by qv_pack_payload in one step so the two always
# match. TARGET is the custom target that makes them; DEPENDS names the targets whose
# files go in. The target's QV_PAYLOAD_RESOURCES property holds the "type id file"
# triples to embed in the installer's module with qv_embed_resources ("ZIP" 9000 and
# "ZIPTABLE" 9000), together with its other resources.
function(qv_installer_payload)
  cmake_parse_arguments(ARG "" "TARGET;DIRECTORY" "FILES;DEPENDS" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_DIRECTORY OR NOT ARG_FILES)
    message(FATAL_ERROR "qv_installer_payload: TARGET, DIRECTORY and FILES are required")
  endif()
  set(files "")
  foreach(item ${ARG_FILES})
    string(FIND "${item}" "=" equals)
    if(equals LESS 1)
      message(FATAL_ERROR "qv_installer_payload: '${item}' is not name=file")
    endif()
    math(EXPR after "${equals} + 1")
    string(SUBSTRING "${item}" ${after} -1 file)
    list(APPEND files "${file}")
  endforeach()
  set(archive "${ARG_DIRECTORY}/ks_plugins.zip")
  set(table "${ARG_DIRECTORY}/ks_plugins.table")
  add_custom_command(OUTPUT "${archive}" "${table}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_DIRECTORY}"
    COMMAND qv_pack_payload "${archive}" "${table}" ${ARG_FILES}
    DEPENDS qv_pack_payload ${files} ${ARG_DEPENDS}
    COMMENT "Packing the installer payload ${archive}"
    VERBATIM)
  add_custom_target(${ARG_TARGET} DEPENDS "${archive}" "${table}")
  set_target_properties(${ARG_TARGET} PROPERTIES
    QV_PAYLOAD_RESOURCES "ZIP;9000;${archive};ZIPTABLE;9000;${table}")
endfunction()

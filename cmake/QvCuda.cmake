# The CUDA kernels of a build as PTX text, compiled with nvcc when it is there.
#
# Without nvcc (or with -DQV_WITH_CUDA=OFF) nothing is compiled: a module then carries no
# PTX resource, and its CUDA path reports itself unavailable at run time.
option(QV_WITH_CUDA "Compile each build's kernels to PTX with nvcc when nvcc is found" ON)

# The PTX targets compute capability 7.5, 64-bit addressing: the lowest this nvcc still
# compiles for (CUDA 13 dropped everything older), and within what every device of the
# minimum major the CUDA device accepts can load through the driver's JIT.
set(QV_CUDA_ARCH "compute_75" CACHE STRING "Virtual architecture of the PTX modules")

if(QV_WITH_CUDA)
  find_program(QV_NVCC nvcc HINTS /usr/local/cuda/bin ENV CUDA_PATH PATH_SUFFIXES bin)
endif()
# Machines that are known to have nvcc (CI) set this, so that a lost compiler fails the
# configuration instead of quietly skipping every PTX suite.
option(QV_REQUIRE_PTX "Fail when the PTX modules cannot be built" OFF)
if(QV_WITH_CUDA AND QV_NVCC)
  message(STATUS "PTX modules: ${QV_NVCC} (${QV_CUDA_ARCH})")
elseif(QV_REQUIRE_PTX)
  message(FATAL_ERROR "PTX modules are required (QV_REQUIRE_PTX) but nvcc was not found or QV_WITH_CUDA is off")
else()
  message(STATUS "PTX modules: not built (no nvcc, or QV_WITH_CUDA is off)")
endif()

# qv_cuda_ptx(TARGET target NAME name TABLE header ROWS expression KERNELS library...
#             [INCLUDES directory...] [RESOURCES_VAR variable])
#
# Compiles the PTX module of the catalogue table ROWS (a C++ expression naming a constant
# std::array of rows with key, body and signature, declared in the header TABLE, found on
# the INCLUDES path) over the body sources of the kernel libraries KERNELS (each lists
# them in its target property QV_BODY_SOURCES). A writer
# program made from the table generates one entry per row (tools/cuda_entries); nvcc
# compiles that source with the kernel sources as one translation unit. TARGET, the module
# that owns the catalogue, is built after the PTX. RESOURCES_VAR, when given, receives the
# resource triple "DIALOGEXT;136;<ptx file>" for qv_embed_resources, or nothing when no PTX
# is made; other directories ask for it by NAME with qv_ptx_resources.
function(qv_cuda_ptx)
  cmake_parse_arguments(ARG "" "TARGET;NAME;TABLE;ROWS;RESOURCES_VAR" "KERNELS;INCLUDES" ${ARGN})
  foreach(required TARGET NAME TABLE ROWS KERNELS)
    if(NOT ARG_${required})
      message(FATAL_ERROR "qv_cuda_ptx: ${required} is required")
    endif()
  endforeach()
  if(ARG_RESOURCES_VAR)
    set(${ARG_RESOURCES_VAR} "" PARENT_SCOPE)
  endif()
  set_property(GLOBAL PROPERTY QV_PTX_RESOURCES_${ARG_NAME} "")
  if(NOT QV_WITH_CUDA OR NOT QV_NVCC)
    return()
  endif()

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_cuda")
  set(writer_source "${dir}/entry_writer.cpp")
  set(entries "${dir}/${ARG_NAME}_entries.cu")
  set(ptx "${dir}/${ARG_NAME}.ptx")
  configure_file("${PROJECT_SOURCE_DIR}/tools/cuda_entries/entry_writer_main.cpp.in"
                 "${writer_source}" @ONLY)
  add_executable(${ARG_NAME}_entry_writer "${writer_source}")
  target_include_directories(${ARG_NAME}_entry_writer PRIVATE ${ARG_INCLUDES})
  target_link_libraries(${ARG_NAME}_entry_writer PRIVATE qv_cuda_entries)

  set(bodies "")
  foreach(library IN LISTS ARG_KERNELS)
    get_target_property(sources ${library} QV_BODY_SOURCES)
    if(NOT sources)
      message(FATAL_ERROR "qv_cuda_ptx: ${library} lists no QV_BODY_SOURCES")
    endif()
    list(APPEND bodies ${sources})
  endforeach()
  set(includes ${bodies} "${ARG_TABLE}")
  add_custom_command(
    OUTPUT "${entries}"
    COMMAND ${ARG_NAME}_entry_writer "${entries}" ${includes}
    DEPENDS ${ARG_NAME}_entry_writer
    COMMENT "Writing the CUDA entries of ${ARG_NAME}"
    VERBATIM)

  set(include_flags -I${PROJECT_SOURCE_DIR}/src)
  foreach(include IN LISTS ARG_INCLUDES)
    list(APPEND include_flags -I${include})
  endforeach()
  add_custom_command(
    OUTPUT "${ptx}"
    COMMAND "${QV_NVCC}" -ccbin "${CMAKE_CXX_COMPILER}" -std=c++20 --expt-relaxed-constexpr
            --ptx -arch=${QV_CUDA_ARCH} -m64 ${include_flags} -x cu "${entries}" -o "${ptx}"
            -MD -MF "${ptx}.d"
    DEPENDS "${entries}" ${bodies}
    DEPFILE "${ptx}.d"
    COMMENT "Compiling the PTX module of ${ARG_NAME}"
    VERBATIM)
  add_custom_target(${ARG_NAME}_ptx DEPENDS "${ptx}")
  add_dependencies(${ARG_TARGET} ${ARG_NAME}_ptx)
  if(ARG_RESOURCES_VAR)
    set(${ARG_RESOURCES_VAR} DIALOGEXT 136 "${ptx}" PARENT_SCOPE)
  endif()
  set_property(GLOBAL PROPERTY QV_PTX_RESOURCES_${ARG_NAME} DIALOGEXT 136 "${ptx}")
endfunction()

# qv_ptx_resources(NAME name TARGET target RESOURCES_VAR variable)
#
# Sets `variable` to the resource triple of the PTX module that qv_cuda_ptx made under
# NAME, or to nothing when no PTX is made (no nvcc, or QV_WITH_CUDA off), and builds TARGET
# after the module: how every module that carries a build's catalogue embeds that build's
# PTX as its "DIALOGEXT" 136 resource.
function(qv_ptx_resources)
  cmake_parse_arguments(ARG "" "NAME;TARGET;RESOURCES_VAR" "" ${ARGN})
  get_property(resources GLOBAL PROPERTY QV_PTX_RESOURCES_${ARG_NAME})
  if(resources)
    add_dependencies(${ARG_TARGET} ${ARG_NAME}_ptx)
  endif()
  set(${ARG_RESOURCES_VAR} ${resources} PARENT_SCOPE)
endfunction()

# Sanitizer builds for the tests (docs/reliability.md, "Sanitizers"):
#   -DKESTROS_SANITIZE=ON         address and undefined-behaviour sanitizers, for the whole suite
#   -DKESTROS_SANITIZE_THREAD=ON  thread sanitizer, for the web server's and the reports' tests
# The runtime options and the leak suppressions are compiled into every program
# that links kestros_data, the ones the tests start (qnv-webserver, qnv-host)
# included, so a plain `ctest` in such a build needs no environment.
option(KESTROS_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(KESTROS_SANITIZE_THREAD "Build with the thread sanitizer" OFF)
if(KESTROS_SANITIZE AND KESTROS_SANITIZE_THREAD)
  message(FATAL_ERROR "KESTROS_SANITIZE and KESTROS_SANITIZE_THREAD cannot be combined; use two build folders")
endif()

if(KESTROS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Kestros.so links with --no-undefined, which clang's static runtime (in the
    # executables only) cannot satisfy; the shared one serves every program.
    add_link_options(-shared-libasan)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE _kestros_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(_kestros_asan_dir "${_kestros_asan_runtime}" DIRECTORY)
    add_link_options(-Wl,-rpath,${_kestros_asan_dir})
  endif()
  set(KESTROS_SANITIZER_HOOKS ON)
elseif(KESTROS_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(KESTROS_SANITIZER_HOOKS ON)
endif()

# kestros_sanitizer_defaults(target): compiles the defaults into `target` (the
# data layer's library) and makes every program that links it take them.
function(kestros_sanitizer_defaults target)
  if(NOT KESTROS_SANITIZER_HOOKS)
    return()
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/tests/sanitizers)
  file(READ ${dir}/lsan.supp KESTROS_LSAN_SUPPRESSIONS)
  file(READ ${dir}/tsan.supp KESTROS_TSAN_SUPPRESSIONS)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${dir}/lsan.supp ${dir}/tsan.supp ${dir}/SanitizerDefaults.cpp.in)
  configure_file(${dir}/SanitizerDefaults.cpp.in ${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp)
  # The runtimes define the hooks themselves, weakly, so asking for a hook
  # would not pull our file in; asking for a symbol only it defines does.
  target_link_options(${target} INTERFACE -Wl,--undefined=kestros_sanitizer_defaults)
endfunction()

option(KESTROS_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (CI builds turn this on)" OFF)

# The warnings every target of ours builds with. -Wconversion catches the
# narrowing of sizes, counts and money that would otherwise pass in silence.
function(kestros_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
  if(KESTROS_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

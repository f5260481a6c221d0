# One static library per subsystem: its folder builds the core library (plain
# C++, no Qt), its widgets/ subfolder the widgets library on top of it.
# docs/adding-a-subsystem.md says where a new one goes.

# kestros_core_library(NAME [sources...]): a core library; include paths start
# at the repository's root ("data/table/Value.h").
function(kestros_core_library name)
  add_library(${name} STATIC ${ARGN})
  kestros_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# kestros_widgets_library(NAME [sources...]): a widgets library, with Qt's
# meta-object compiler and deliberate text encodings.
function(kestros_widgets_library name)
  kestros_core_library(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${name} PUBLIC QT_NO_CAST_FROM_ASCII)
  target_link_libraries(${name} PUBLIC Qt6::Widgets)
endfunction()

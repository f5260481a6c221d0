# One static library per subsystem: its folder builds the core library (plain
# C++, no Qt), its widgets/ subfolder the widgets library on top of it.
# docs/adding-a-subsystem.md says where a new one goes.

# kestros_core_library(NAME [sources...]): a core library; include lines
# start at the repository's root ("data/table/Value.h"), but only for the
# library's own headers and those of the libraries it links (see below).
function(kestros_core_library name)
  add_library(${name} STATIC ${ARGN})
  kestros_warnings(${name})
  kestros_header_tree(${name})
endfunction()

# The headers a library may include. Each library has a tree of its own in the
# build folder, build/include/NAME/, holding links to the headers of the
# folders its sources are in, under their paths in the sources, so include
# lines keep their root-relative form (build/include/kestros_ledger/ledger/
# Balances.h). A library sees its own tree and, through its links, the trees
# of the libraries it links, and nothing else: a header of a library above it
# or beside it does not compile. Internal headers (*_p.h) go to a second tree,
# NAME.internal, which only the library's own sources see. A folder that two
# libraries build from gives each header to the one that compiles the source
# of the same name, the others to the first of them. The trees are made by
# kestros_header_trees() once every library is defined.
set(KESTROS_HEADER_TREES ${PROJECT_BINARY_DIR}/include)

# kestros_header_tree(NAME [HEADERS h...]): NAME sees its tree (for a library
# without sources of its own, the HEADERS named, root-relative).
function(kestros_header_tree name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS")
  set_property(GLOBAL APPEND PROPERTY KESTROS_HEADER_OWNERS ${name})
  set_property(TARGET ${name} PROPERTY KESTROS_NAMED_HEADERS ${arg_HEADERS})
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${KESTROS_HEADER_TREES}/${name})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${name} PRIVATE ${KESTROS_HEADER_TREES}/${name} ${KESTROS_HEADER_TREES}/${name}.internal)
  else()
    target_include_directories(${name} PUBLIC ${KESTROS_HEADER_TREES}/${name})
    target_include_directories(${name} PRIVATE ${KESTROS_HEADER_TREES}/${name}.internal)
  endif()
endfunction()

function(_kestros_link_header owner header)
  if(header MATCHES "_p\\.h$")
    set(tree ${KESTROS_HEADER_TREES}/${owner}.internal)
  else()
    set(tree ${KESTROS_HEADER_TREES}/${owner})
  endif()
  cmake_path(GET header PARENT_PATH folder)
  file(MAKE_DIRECTORY ${tree}/${folder})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${tree}/${header} SYMBOLIC COPY_ON_ERROR)
endfunction()

function(kestros_header_trees)
  get_property(owners GLOBAL PROPERTY KESTROS_HEADER_OWNERS)
  file(REMOVE_RECURSE ${KESTROS_HEADER_TREES})
  set(named "")
  set(folders "")
  foreach(name IN LISTS owners)
    get_target_property(headers ${name} KESTROS_NAMED_HEADERS)
    if(NOT headers)
      set(headers "")
    endif()
    foreach(header IN LISTS headers)
      _kestros_link_header(${name} ${header})
      list(APPEND named ${header})
    endforeach()
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${name} SOURCES)
    get_target_property(dir ${name} SOURCE_DIR)
    set(folders_${name} "")
    set(stems_${name} "")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE generated)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE ours)
      if(generated OR NOT ours)
        continue()
      endif()
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
      cmake_path(GET path PARENT_PATH folder)
      cmake_path(GET path STEM stem)
      list(APPEND folders_${name} ${folder})
      list(APPEND stems_${name} ${folder}/${stem})
      list(APPEND folders ${folder})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    set(builders "")
    foreach(name IN LISTS owners)
      if(folder IN_LIST folders_${name})
        list(APPEND builders ${name})
      endif()
    endforeach()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(header IN LISTS headers)
      if(header IN_LIST named)
        continue()
      endif()
      cmake_path(GET header STEM stem)
      string(REGEX REPLACE "_p$" "" stem "${stem}")
      list(GET builders 0 owner)
      foreach(name IN LISTS builders)
        if(${folder}/${stem} IN_LIST stems_${name})
          set(owner ${name})
          break()
        endif()
      endforeach()
      _kestros_link_header(${owner} ${header})
    endforeach()
  endforeach()
endfunction()

# kestros_widgets_library(NAME [sources...]): a widgets library, with Qt's
# meta-object compiler and deliberate text encodings.
function(kestros_widgets_library name)
  kestros_core_library(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${name} PUBLIC QT_NO_CAST_FROM_ASCII)
  target_link_libraries(${name} PUBLIC Qt6::Widgets)
endfunction()

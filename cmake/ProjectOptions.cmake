# One interface target carries the language level, the warnings and the Qt
# defines for every target of the project.
add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
target_compile_definitions(project_options INTERFACE
  QT_NO_KEYWORDS
  ZENTROVA_VERSION="${PROJECT_VERSION}")
# Warnings stop the build in the developer and Windows-check presets; a
# packager's compiler may warn where ours does not.
option(ZENTROVA_WERROR "Treat compiler warnings as errors" OFF)
if(MSVC)
  target_compile_options(project_options INTERFACE /W4 /utf-8 $<$<BOOL:${ZENTROVA_WERROR}>:/WX>)
else()
  target_compile_options(project_options INTERFACE -Wall -Wextra
    $<$<BOOL:${ZENTROVA_WERROR}>:-Werror>)
endif()

# The fuzz harnesses (tests/fuzz) as libFuzzer programs: the project's code
# is built with AddressSanitizer, UndefinedBehaviorSanitizer and the coverage
# that libFuzzer steers by. Only clang has libFuzzer.
option(ZENTROVA_FUZZ "Build the fuzz harnesses as libFuzzer programs (clang only)" OFF)
if(ZENTROVA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZENTROVA_FUZZ needs clang: configure with the fuzz preset")
  endif()
  target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

# Publishes headers (paths from the current folder) under
# <build>/include/<root>/, keeping their path in the tree
# ("portal/catalog/launch.h"), and gives that folder back in out_dir. Each
# library sees only the folders published for it and for what it links, so
# including a header of a library it does not link fails to compile. The
# headers are linked, not copied, so an edit needs no new configuration.
function(zentrova_publish_headers root out_dir)
  set(dir ${PROJECT_BINARY_DIR}/include/${root})
  file(MAKE_DIRECTORY ${dir})
  foreach(header ${ARGN})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    get_filename_component(folder ${dir}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${dir}/${path} SYMBOLIC COPY_ON_ERROR)
  endforeach()
  set(${out_dir} ${dir} PARENT_SCOPE)
endfunction()

# Logic libraries are built against Qt Core alone. Should Qt's include root
# or a module's own folder still be on their path, they search first a
# folder of stand-ins for every Widgets and Gui header, in both forms
# (<QtWidgets/QDialog> and <QDialog>), that stop the build.
set(ZENTROVA_NO_WIDGETS ${PROJECT_BINARY_DIR}/include/no_widgets)
if(NOT EXISTS ${ZENTROVA_NO_WIDGETS}/complete)
  foreach(module Widgets Gui)
    get_target_property(module_dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    list(FILTER module_dirs INCLUDE REGEX "/Qt${module}$")
    foreach(module_dir ${module_dirs})
      file(GLOB names RELATIVE ${module_dir} ${module_dir}/*)
      foreach(name ${names})
        if(NOT IS_DIRECTORY ${module_dir}/${name})
          set(stop "#error \"Logic libraries use Qt Core only: move this code to a screens library\"\n")
          file(WRITE ${ZENTROVA_NO_WIDGETS}/Qt${module}/${name} "${stop}")
          if(NOT name STREQUAL "Qt${module}") # the module's folder takes that name
            file(WRITE ${ZENTROVA_NO_WIDGETS}/${name} "${stop}")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(WRITE ${ZENTROVA_NO_WIDGETS}/complete "")
endif()

# The library of one folder of the tree: every source and header in the
# folder (not in its subfolders, which are libraries of their own), save the
# folder's main.cpp, which is a program's, and the sources of the other
# system (*_win.cpp on Linux, *_posix.cpp on Windows). DEPS are the libraries
# it stands on. LOGIC marks a library without windows: it may link only Qt
# Core and other logic libraries, and it cannot include a Widgets or Gui
# header. MODULE makes a module that programs load at run time.
function(zentrova_library name)
  cmake_parse_arguments(ARG "LOGIC;MODULE" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
  endif()
  file(GLOB headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_MODULE)
    add_library(${name} MODULE ${sources} ${headers})
    set(scope PRIVATE)
  else()
    add_library(${name} STATIC ${sources} ${headers})
    set(scope PUBLIC)
  endif()
  zentrova_publish_headers(${name} include_dir ${headers})
  target_include_directories(${name} ${scope} $<BUILD_INTERFACE:${include_dir}>)
  target_link_libraries(${name} ${scope} project_options ${ARG_DEPS})
  if(ARG_LOGIC)
    zentrova_mark_logic(${name} ${ARG_DEPS})
  endif()
endfunction()

# Marks a library without windows: it is built without the Widgets and Gui
# headers, and its whole link closure is checked at the end of the
# configuration (zentrova_check_logic_libraries).
function(zentrova_mark_logic name)
  set_target_properties(${name} PROPERTIES ZENTROVA_LOGIC ON)
  target_include_directories(${name} BEFORE PRIVATE ${ZENTROVA_NO_WIDGETS})
endfunction()

# What a library links, directly and through everything it links: the
# targets and names of LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES, with the
# generator expressions that only wrap a name taken off. Each entry is
# "name<TAB>chain" so that a refusal can say how the name came in.
function(zentrova_link_closure target out)
  set(seen ${target})
  set(todo "${target}\t${target}")
  set(closure "")
  while(todo)
    list(POP_FRONT todo entry)
    string(REPLACE "\t" ";" parts "${entry}")
    list(GET parts 0 current)
    list(GET parts 1 chain)
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    set(links "")
    if(aliased)
      set(links ${aliased})
    else()
      get_target_property(imported ${current} IMPORTED)
      get_target_property(type ${current} TYPE)
      if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${current} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
    endif()
    set(names "")
    foreach(link ${links})
      if(link MATCHES "^::@")
        continue() # the directory a link was made from
      elseif(link MATCHES "^\\$<")
        # Whatever a generator expression may link counts as linked.
        string(REGEX MATCHALL "[A-Za-z0-9_]+::[A-Za-z0-9_]+|zentrova_[A-Za-z0-9_]+" inner "${link}")
        list(APPEND names ${inner})
      else()
        list(APPEND names ${link})
      endif()
    endforeach()
    foreach(link ${names})
      if(link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      list(APPEND closure "${link}\t${chain} -> ${link}")
      list(APPEND todo "${link}\t${chain} -> ${link}")
    endforeach()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# Qt modules a logic library may have in its closure: Qt Core brings, on
# Windows, the entry point that calls main from WinMain, and Qt's own build
# settings (Platform...Internal).
function(zentrova_is_windowed_link link out)
  set(windowed OFF)
  if(link MATCHES "^Qt6?::(.*)$" AND NOT CMAKE_MATCH_1 MATCHES "^(Core|Platform.*|EntryPoint.*)$")
    set(windowed ON)
  elseif(TARGET ${link})
    get_target_property(imported ${link} IMPORTED)
    get_target_property(link_is_logic ${link} ZENTROVA_LOGIC)
    get_target_property(type ${link} TYPE)
    if(NOT imported AND NOT link_is_logic AND NOT type STREQUAL "INTERFACE_LIBRARY")
      set(windowed ON)
    endif()
  endif()
  set(${out} ${windowed} PARENT_SCOPE)
endfunction()

function(zentrova_libraries_of_directory dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(libraries "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    zentrova_libraries_of_directory(${subdir} more)
    list(APPEND libraries ${more})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# Every logic library's final link closure holds Qt Core and other logic
# libraries only: a Qt module with windows, or a library of the project not
# marked logic, stops the configuration, however it came to be linked. And
# a library of the project whose closure has no windows must be marked
# logic, so that it stays so.
function(zentrova_check_logic_libraries)
  zentrova_libraries_of_directory(${CMAKE_SOURCE_DIR} libraries)
  set(refusals "")
  set(unmarked "")
  foreach(library ${libraries})
    get_target_property(is_logic ${library} ZENTROVA_LOGIC)
    zentrova_link_closure(${library} closure)
    set(windowed_chain "")
    foreach(entry ${closure})
      string(REPLACE "\t" ";" parts "${entry}")
      list(GET parts 0 link)
      zentrova_is_windowed_link(${link} windowed)
      if(windowed)
        list(GET parts 1 windowed_chain)
        break() # the first way in is enough to tell
      endif()
    endforeach()
    if(is_logic AND windowed_chain)
      list(APPEND refusals "  ${windowed_chain}")
    elseif(NOT is_logic AND NOT windowed_chain AND library MATCHES "^zentrova_")
      list(APPEND unmarked "  ${library}")
    endif()
  endforeach()
  if(refusals)
    list(JOIN refusals "\n" text)
    message(FATAL_ERROR "A logic library links a library with windows:\n${text}\n"
      "Logic libraries link Qt Core and other logic libraries only.")
  endif()
  if(unmarked)
    list(JOIN unmarked "\n" text)
    message(FATAL_ERROR "A library without windows is not marked LOGIC:\n${text}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zentrova_check_logic_libraries)

# A program: a thin main.cpp linking libraries; it answers --help and
# --version through the shared command line.
function(zentrova_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE project_options ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

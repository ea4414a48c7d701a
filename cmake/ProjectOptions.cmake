# One interface target carries the language level, the warnings and the Qt
# defines for every target of the project.
add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
target_compile_definitions(project_options INTERFACE
  QT_NO_KEYWORDS
  ZENTROVA_VERSION="${PROJECT_VERSION}")
if(MSVC)
  target_compile_options(project_options INTERFACE /W4 /WX /utf-8)
else()
  target_compile_options(project_options INTERFACE -Wall -Wextra -Werror)
endif()

# A static library for one folder of the tree: its sources, its public
# include root at the top of the tree, and the libraries it stands on.
function(zentrova_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC project_options ${ARG_DEPS})
endfunction()

# A program: a thin main.cpp linking libraries; it answers --help and
# --version through the shared command line.
function(zentrova_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE project_options ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

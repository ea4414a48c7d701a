# What the four programs share as a product: one version (the project's),
# the vendor, the icon and, on Windows, a version resource; they are
# windowed programs there (their command-line output goes to the console
# that started them).
set(ZENTROVA_PRODUCT "Zentrova")
set(ZENTROVA_VENDOR "Kestrasoft")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZENTROVA_ICON ${PROJECT_BINARY_DIR}/packaging/zentrova.ico)
set(ZENTROVA_ICON_PNG ${PROJECT_BINARY_DIR}/packaging/zentrova.png)
add_custom_command(OUTPUT ${ZENTROVA_ICON} ${ZENTROVA_ICON_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/draw_icon.py
          ${ZENTROVA_ICON} ${ZENTROVA_ICON_PNG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/draw_icon.py
  COMMENT "Drawing the programs' icon")
add_custom_target(zentrova_icon ALL DEPENDS ${ZENTROVA_ICON} ${ZENTROVA_ICON_PNG})

# zentrova_product_program(name DESCRIPTION text SOURCES ... DEPS ...)
function(zentrova_product_program name)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "SOURCES;DEPS" ${ARGN})
  zentrova_program(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ZENTROVA_PRODUCT_PROGRAMS ${name})
  if(WIN32)
    set(ZENTROVA_RC_NAME ${name})
    set(ZENTROVA_RC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ZENTROVA_ICON})
    target_sources(${name} PRIVATE ${rc})
    add_dependencies(${name} zentrova_icon)
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
endfunction()

# Every subsystem folder under src/ is one static library named shotwire_<folder>.
# Sources are globbed so that adding a class means adding its two files, nothing more.
function(shotwire_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # A main/ folder holds a program's entry point, which is not part of the library.
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/main/")
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER all EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/main/")
    add_library(shotwire_${name} STATIC ${all})
    target_include_directories(shotwire_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(shotwire_${name} PUBLIC ${ARG_LIBS})
  else()
    # A subsystem whose classes have not been written yet still links.
    add_library(shotwire_${name} INTERFACE)
    target_include_directories(shotwire_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(shotwire_${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# One test program per subsystem: tests/<folder>/*.cpp plus the shared test main.
function(shotwire_add_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE shotwire_testsupport ${ARG_LIBS})
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=disabled:"
    TIMEOUT 600)
endfunction()

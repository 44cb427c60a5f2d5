# tarvoque_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS unit|embedded|server|gui ...]
#                   [RESOURCE_LOCK name] [TIMEOUT seconds])
# One executable per test file group, registered with CTest through
# gtest_discover_tests so that each TEST is its own CTest case.
include(GoogleTest OPTIONAL)

function(tarvoque_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Every test process stops the Firebird client before it exits, if it
  # loaded it.
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/EngineStopAtExit.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  # Fixtures shared by the tests of every layer.
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${T_NAME}
    TEST_LIST ${T_NAME}_TESTS
    PROPERTIES TIMEOUT ${T_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
  # Labels and environment are lists, which the discovery's PROPERTIES
  # flatten; a script of our own, included after the discovered tests, sets
  # them whole. Programs the tests start inherit the suppressions too; widget
  # tests draw on the offscreen platform, so no display is needed.
  # The sanitizer's guesses at the bounds of dynamically loaded libraries'
  # thread-local blocks (the client library's and the engine's) are not
  # always right, and its final scan then reads outside memory and dies; those
  # blocks are left out of the scan.
  set(environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;ASAN_OPTIONS=intercept_tls_get_addr=0;QT_QPA_PLATFORM=offscreen")
  set(lockLine "")
  if(T_RESOURCE_LOCK)
    set(lockLine "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES RESOURCE_LOCK \"${T_RESOURCE_LOCK}\")\n")
  endif()
  set(propertiesFile ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(WRITE ${propertiesFile}
    "if(${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\" ENVIRONMENT \"${environment}\")\n"
    "${lockLine}"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${propertiesFile})
endfunction()

# tarvoque_embed_resources(TARGET tgt TABLE Name FILES RESNAME=path ...)
# Turns each file into a byte array at build time (bytes exact: line ends and
# trailing blanks are kept) and generates <Name>.h / <Name>.cpp holding a
# platform::ResourceTable called Name, added to tgt's sources.
function(tarvoque_embed_resources)
  cmake_parse_arguments(R "" "TARGET;TABLE" "FILES" ${ARGN})
  set(outDir ${CMAKE_CURRENT_BINARY_DIR}/resources)
  set(outCpp ${outDir}/${R_TABLE}.cpp)
  set(outH ${outDir}/${R_TABLE}.h)
  set(names "")
  set(paths "")
  set(deps "")
  foreach(item IN LISTS R_FILES)
    string(REGEX MATCH "^([^=]+)=(.+)$" _ "${item}")
    set(resName ${CMAKE_MATCH_1})
    set(resPath ${CMAKE_MATCH_2})
    if(NOT IS_ABSOLUTE ${resPath})
      set(resPath ${CMAKE_CURRENT_SOURCE_DIR}/${resPath})
    endif()
    list(APPEND names ${resName})
    list(APPEND paths ${resPath})
    list(APPEND deps ${resPath})
  endforeach()
  string(REPLACE ";" "|" namesArg "${names}")
  string(REPLACE ";" "|" pathsArg "${paths}")
  add_custom_command(
    OUTPUT ${outCpp} ${outH}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${R_TABLE} "-DNAMES=${namesArg}" "-DPATHS=${pathsArg}"
            -DOUT_CPP=${outCpp} -DOUT_H=${outH}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${deps} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding resources ${R_TABLE}"
    VERBATIM)
  target_sources(${R_TARGET} PRIVATE ${outCpp} ${outH})
  target_include_directories(${R_TARGET} PUBLIC ${outDir})
endfunction()

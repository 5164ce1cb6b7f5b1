# Builds the program as another version than the project's: included as
# project() ends (CMAKE_PROJECT_Velmoric_INCLUDE) by
# scripts/package-windows --version, for the test of an update from an older
# version. VELMORIC_OVERRIDE_VERSION is the version, X.Y.Z.
if(NOT VELMORIC_OVERRIDE_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "VELMORIC_OVERRIDE_VERSION is X.Y.Z, not '${VELMORIC_OVERRIDE_VERSION}'")
endif()
foreach(prefix PROJECT Velmoric CMAKE_PROJECT)
  set(${prefix}_VERSION ${VELMORIC_OVERRIDE_VERSION})
  set(${prefix}_VERSION_MAJOR ${CMAKE_MATCH_1})
  set(${prefix}_VERSION_MINOR ${CMAKE_MATCH_2})
  set(${prefix}_VERSION_PATCH ${CMAKE_MATCH_3})
endforeach()
message(STATUS "Built as version ${PROJECT_VERSION}")

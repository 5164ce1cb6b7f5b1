# The flags Debian builds its packages with (dpkg-buildflags, all hardening
# on) for every target of a build whose program goes into the .deb: the Qt
# window's, without the sanitizers or the fuzzers. The optimisation stays the
# build type's. Included from the top-level CMakeLists.txt before the
# targets are made.
if(VELMORIC_WINDOW STREQUAL "qt" AND NOT VELMORIC_SANITIZE AND NOT VELMORIC_BUILD_FUZZERS)
  find_program(VELMORIC_DPKG_BUILDFLAGS dpkg-buildflags)
  if(VELMORIC_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                "DEB_${kind}_MAINT_STRIP=-g -O2" ${VELMORIC_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(velmoric_deb_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    message(STATUS "Debian's build flags: ${velmoric_deb_CPPFLAGS} ${velmoric_deb_CXXFLAGS} "
                   "${velmoric_deb_LDFLAGS}")
    add_compile_options(${velmoric_deb_CPPFLAGS} ${velmoric_deb_CXXFLAGS})
    add_link_options(${velmoric_deb_LDFLAGS})
  endif()
endif()

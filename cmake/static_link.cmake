# SPDX-License-Identifier: MIT
# glimber_static_link_usable(RESULT) sets RESULT to ON when GLIMBER_STATIC asks
# for a static glimber-rw and this toolchain can link one. Fedora and RHEL ship
# no static glibc or libstdc++ unless asked, macOS has no static libc at all,
# and the sanitizer runtimes need the dynamic loader: in those cases the link
# is dynamic and one configure message says why.
function(glimber_static_link_usable result)
  set(${result} OFF PARENT_SCOPE)
  if(NOT GLIMBER_STATIC)
    return()
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(user_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${config}}")
  if(GLIMBER_SANITIZE OR user_flags MATCHES "-fsanitize")
    message(STATUS "glimber-rw is linked dynamically: the sanitizers asked for need the dynamic loader")
    return()
  endif()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  set(CMAKE_REQUIRED_QUIET ON)
  # The same kinds of calls the tool makes: the C library's I/O and libstdc++.
  check_cxx_source_compiles([[
    #include <cstdio>
    #include <set>
    #include <string>
    int main(int argc, char** argv) {
      std::set<std::string> names(argv, argv + argc);
      return std::fputs(names.begin()->c_str(), stdout) < 0;
    }]] GLIMBER_STATIC_LINK_WORKS)
  if(GLIMBER_STATIC_LINK_WORKS)
    set(${result} ON PARENT_SCOPE)
  else()
    message(STATUS "glimber-rw is linked dynamically: this toolchain cannot link a static C++ program (it lacks a static libc or libstdc++: glibc-static and libstdc++-static on Fedora and RHEL)")
  endif()
endfunction()

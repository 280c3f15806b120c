# ccache with paths made relative to the source tree, so that a fresh clone in
# another folder (CI, a second work tree) still hits the same cache entries.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(KIVREL_CCACHE_LAUNCHER
      ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      # Hash the compiler's own dependency list instead of running the
      # preprocessor a second time on every miss (a cold build's cost).
      CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${KIVREL_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KIVREL_CCACHE_LAUNCHER})
  # Generated moc and resource sources carry absolute paths; mapping them keeps
  # objects identical between clones.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
endif()

# -DKIVREL_FUZZ=ON: everything is built with coverage for libFuzzer and with
# AddressSanitizer and UndefinedBehaviorSanitizer; tests/fuzz adds the drivers.
if(KIVREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KIVREL_FUZZ needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_C_COMPILER=clang-16)")
  endif()
  # Glyph points are packed into five bytes. GCC, which builds the program,
  # copies a packed coordinate that a const reference takes (as in
  # std::min(box.xMin, point.x)); clang binds the reference to the unaligned
  # field, which x86 reads alike. The alignment check would report only that
  # difference between the compilers, so it is left out here.
  set(KIVREL_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-sanitize=alignment -fno-omit-frame-pointer)
  add_compile_options(${KIVREL_FUZZ_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# kivrel_unity_batches(<target>): with KIVREL_UNITY_BUILD on, the target's
# C++ sources are compiled in batches of KIVREL_UNITY_BATCH_SIZE files of one
# folder each. A batch never mixes folders, so a file added to one folder
# reshuffles only that folder's batches, and code that does not see Qt's
# keyword macros (emit, slots) is not batched after code that does. Generated
# sources (moc, resources, tables) and files marked SKIP_UNITY_BUILD_INCLUDE
# are compiled on their own. Call it where the target is defined.
function(kivrel_unity_batches target)
  if(NOT KIVREL_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(folders)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(generated ${source} GENERATED)
    get_source_file_property(skipped ${source} SKIP_UNITY_BUILD_INCLUDE)
    if(generated OR skipped)
      continue()
    endif()
    get_filename_component(folder ${source} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${KIVREL_UNITY_BATCH_SIZE}")
    get_filename_component(name ${folder} NAME)
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${name}_${batch}")
    math(EXPR count_${key} "${count_${key}} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

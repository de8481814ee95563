# SPDX-License-Identifier: MIT
# The data set for a cross build (the browser's, Windows'), made into DIR by the desktop build's
# asset maker (SNV_NATIVE_BUILD), as the target TARGET; DIR/.made stands for the whole set.
function(snv_native_data_set target dir comment)
  add_custom_command(
    OUTPUT ${dir}/.made
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${SNV_NATIVE_BUILD}/snorkelvisan-assets ${dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${dir}/.made
    DEPENDS ${SNV_NATIVE_BUILD}/snorkelvisan-assets
    COMMENT "${comment}")
  add_custom_target(${target} ALL DEPENDS ${dir}/.made)
endfunction()

# The application icon, drawn once as SVG (packaging/icon/vorlanth.svg) and
# rendered at build time with Debian's rsvg-convert (librsvg2-bin) and
# icotool (icoutils).
#
#   vorlanth_render_icons(<target>)
#
# adds a custom target <target> that renders
#   ${VORLANTH_ICON_DIR}/vorlanth-<N>.png  for N in VORLANTH_ICON_SIZES
#   ${VORLANTH_ICON_DIR}/vorlanth.ico      16, 24, 32, 48 and 256 pixels
# and sets VORLANTH_ICON_ICO and VORLANTH_ICON_PNGS in the caller's scope.

set(VORLANTH_ICON_SVG "${CMAKE_SOURCE_DIR}/packaging/icon/vorlanth.svg")
set(VORLANTH_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
set(VORLANTH_ICON_SIZES 16 24 32 48 64 128 256)
set(VORLANTH_ICO_SIZES 16 24 32 48 256)

function(vorlanth_render_icons target)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(ICOTOOL icotool REQUIRED)
  set(pngs)
  foreach(size IN LISTS VORLANTH_ICON_SIZES)
    set(png "${VORLANTH_ICON_DIR}/vorlanth-${size}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${VORLANTH_ICON_DIR}"
      COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${VORLANTH_ICON_SVG}"
      DEPENDS "${VORLANTH_ICON_SVG}"
      COMMENT "Rendering the ${size} px icon" VERBATIM)
    list(APPEND pngs "${png}")
  endforeach()
  set(ico_inputs)
  set(ico_images)
  foreach(size IN LISTS VORLANTH_ICO_SIZES)
    set(png "${VORLANTH_ICON_DIR}/vorlanth-${size}.png")
    list(APPEND ico_inputs "${png}")
    # The largest image goes in as PNG, as Windows (since Vista) reads it:
    # as a bitmap it alone would be 256 KB of every program that carries
    # the icon.
    if(size GREATER_EQUAL 256)
      list(APPEND ico_images "--raw=${png}")
    else()
      list(APPEND ico_images "${png}")
    endif()
  endforeach()
  set(ico "${VORLANTH_ICON_DIR}/vorlanth.ico")
  add_custom_command(OUTPUT "${ico}"
    COMMAND "${ICOTOOL}" --create --output "${ico}" ${ico_images}
    DEPENDS ${ico_inputs}
    COMMENT "Packing the Windows icon" VERBATIM)
  add_custom_target(${target} DEPENDS ${pngs} "${ico}")
  set(VORLANTH_ICON_ICO "${ico}" PARENT_SCOPE)
  set(VORLANTH_ICON_PNGS "${pngs}" PARENT_SCOPE)
endfunction()

; How the installer orders two versions of four numbers (VIProductVersion's
; form, which cmake/version.cmake makes to sort as the Debian versions do):
; RESULT is 0 when they are the same, 1 when A is the later, 2 when B is.
; Needs WordFunc.nsh.
!macro VORLANTH_VERSION_ORDER A B RESULT
  ${VersionCompare} "${A}" "${B}" ${RESULT}
!macroend
